-- Rows of a new store, inserted right after schema.sql in the same transaction.

-- Numbered settings.
INSERT INTO ReportTitle ([Name], [Class], Width) VALUES
    (NULL, 20, 235),                        -- left pane width
    (NULL, 21, 1),                          -- tray icon shown
    (NULL, 22, 0),                          -- skin saturation
    (NULL, 23, 0),                          -- skin hue offset
    ('http://www.gw.com.cn/', 30, 0),       -- quote site "大智慧"
    ('http://www.10jqka.com.cn/', 31, 0),   -- quote site "同花顺"
    (NULL, 33, 100),                        -- TV window top
    (NULL, 34, 100),                        --           left
    (NULL, 35, 300),                        --           height
    (NULL, 36, 400),                        --           width
    (NULL, 37, 1),                          -- new-message pop-ups
    (NULL, 41, 0),                          -- message window shrinks by itself
    (NULL, 42, 0),                          -- message window not in front
    (NULL, 43, 255),                        -- message window opacity
    (NULL, 44, 32846),                      -- hot key ALT+N (0x804E)
    (NULL, 45, 600),                        -- message window top
    (NULL, 46, 1000),                       --                left
    (NULL, 47, 150),                        --                height
    (NULL, 48, 300);                        --                width

-- Built-in watch-list rows: three futures and the three main indexes.
INSERT INTO Stock (Code, Url) VALUES
    ('美原油', 'http://finance.sina.com.cn/futures/quotes/CL.shtml'),
    ('美黄金', 'http://finance.sina.com.cn/futures/quotes/GC.shtml'),
    ('伦铜', 'http://finance.sina.com.cn/futures/quotes/CAD.shtml'),
    ('0000001', 'http://finance.sina.com.cn/realstock/company/sh000001/nc.shtml'),
    ('1399001', 'http://finance.sina.com.cn/realstock/company/sz399001/nc.shtml'),
    ('1399006', 'http://finance.sina.com.cn/realstock/company/sz399006/nc.shtml');

INSERT INTO Search (Title, Url, IsAdd) VALUES
    ('雪球', 'http://xueqiu.com/S/[%]', 1),
    ('东方财富', 'http://quote.eastmoney.com/[%].html', 1),
    ('同花顺', 'http://stockpage.10jqka.com.cn/[%]/', 0),
    ('和讯', 'http://stockdata.stock.hexun.com/[%].shtml', 0),
    ('金融界', 'http://stock.jrj.com.cn/share,[%].shtml', 0),
    ('百度', 'http://www.baidu.com/s?wd=[%]', 0);

-- Screens panel: the chosen item of drop-down lists 1..10, and the chosen option button.
INSERT INTO Eye ([Type], [Index], [Value]) VALUES
    (1, 1, 0), (1, 2, 0), (1, 3, 0), (1, 4, 0), (1, 5, 0),
    (1, 6, 0), (1, 7, 0), (1, 8, 0), (1, 9, 0), (1, 10, 0),
    (2, 1, 1);

-- Radio and TV channels (music): none delivered. The player page decides which Fn values it
-- plays, and a row goes in only with a value that page is known to take.

-- Stock pools: the pool list's columns (class 17, one per field of a pool row; the last fills the
-- rest) and the pool types in pool order (class 18, Width = indent in the pool-type box).
INSERT INTO ReportTitle (Name, Class, Width) VALUES
    ('股池类型', 17, 84),
    ('代码', 17, 80),
    ('名称', 17, 76),
    ('进池时间', 17, 84),
    ('最新价', 17, 56),
    ('涨跌幅', 17, 60),
    ('进池价格', 17, 64),
    ('收益', 17, 60),
    ('DDX', 17, 48),
    ('DDY', 17, 48),
    ('DDZ', 17, 48),
    ('进池天数', 17, 0),
    ('全部股池', 18, 0),
    ('DDX强势池', 18, 1),
    ('主力增仓池', 18, 1),
    ('机构吸筹池', 18, 1),
    ('短线突破池', 18, 1),
    ('中线趋势池', 18, 1),
    ('超跌反弹池', 18, 1),
    ('龙头股池', 18, 1);

-- Feed tree: two folders of finance news feeds under 博客频道 (IsRss 0 folder, 1 feed).
INSERT INTO [Type] (ID, [Name], Url, ParentID, IsRss) VALUES
    (1, '财经要闻', NULL, 0, 0),
    (2, '新浪财经', 'http://rss.sina.com.cn/roll/finance/hot_roll.xml', 1, 1),
    (3, 'FT中文网', 'http://www.ftchinese.com/rss/news', 1, 1),
    (4, '股市评论', NULL, 0, 0),
    (5, '新浪股票', 'http://rss.sina.com.cn/roll/stock/hot_roll.xml', 4, 1);

-- Market-data panel: list columns by list kind (one row per field each kind shows; the one of
-- width 0 takes the rest), and brokerage branch names for the branch search.
INSERT INTO ReportTitle (Name, Class, Width) VALUES
    ('代码', 6, 70),
    ('名称', 6, 80),
    ('日期', 6, 90),
    ('收盘价', 6, 70),
    ('涨跌幅', 6, 70),
    ('买入额(万)', 6, 90),
    ('卖出额(万)', 6, 90),
    ('净额(万)', 6, 90),
    ('上榜原因', 6, 0),
    ('代码', 7, 70),
    ('名称', 7, 80),
    ('日期', 7, 90),
    ('收盘价', 7, 70),
    ('涨跌幅', 7, 70),
    ('上榜原因', 7, 0),
    ('成交量(手)', 7, 90),
    ('换手率', 7, 70),
    ('成交额(万)', 7, 90),
    ('说明', 7, 80),
    ('代码', 8, 70),
    ('名称', 8, 80),
    ('变动日期', 8, 90),
    ('变动人', 8, 70),
    ('变动股数', 8, 80),
    ('成交均价', 8, 70),
    ('变动金额', 8, 90),
    ('变动方式', 8, 80),
    ('变动后持股', 8, 90),
    ('与董监高关系', 8, 90),
    ('董监高职务', 8, 90),
    ('公告日期', 8, 0),
    ('代码', 9, 70),
    ('名称', 9, 80),
    ('日期', 9, 90),
    ('成交量(股)', 9, 90),
    ('成交价', 9, 70),
    ('收盘价', 9, 70),
    ('折溢价率', 9, 70),
    ('成交额(万)', 9, 90),
    ('买方营业部', 9, 0),
    ('卖方营业部', 9, 200),
    ('代码', 10, 70),
    ('名称', 10, 80),
    ('融资余额', 10, 90),
    ('融资买入额', 10, 90),
    ('融资偿还额', 10, 90),
    ('融券余额', 10, 90),
    ('融券余量', 10, 90),
    ('融券卖出量', 10, 90),
    ('融券偿还量', 10, 0),
    ('日期', 11, 90),
    ('融资余额', 11, 90),
    ('融资买入额', 11, 90),
    ('融资偿还额', 11, 90),
    ('融券余量', 11, 90),
    ('融券卖出量', 11, 0),
    ('日期', 13, 90),
    ('代码', 13, 70),
    ('名称', 13, 80),
    ('收盘价', 13, 70),
    ('买入额(万)', 13, 90),
    ('卖出额(万)', 13, 90),
    ('净额(万)', 13, 90),
    ('涨跌幅', 13, 0),
    ('日期', 14, 90),
    ('代码', 14, 70),
    ('名称', 14, 80),
    ('收盘价', 14, 70),
    ('买入额(万)', 14, 90),
    ('卖出额(万)', 14, 90),
    ('净额(万)', 14, 90),
    ('涨跌幅', 14, 0),
    ('排名', 15, 50),
    ('代码', 15, 70),
    ('名称', 15, 80),
    ('上榜次数', 15, 80),
    ('买入额(万)', 15, 100),
    ('卖出额(万)', 15, 100),
    ('净买入(万)', 15, 0),
    ('排名', 16, 50),
    ('营业部名称', 16, 0),
    ('上榜次数', 16, 80),
    ('买入额(万)', 16, 100),
    ('卖出额(万)', 16, 100),
    ('净买入(万)', 16, 100),
    ('营业部代码', 16, 90);
INSERT INTO Office (Name) VALUES
    ('国信证券股份有限公司深圳泰然九路证券营业部'),
    ('国信证券股份有限公司深圳红岭中路证券营业部'),
    ('国信证券股份有限公司深圳振华路证券营业部'),
    ('国信证券股份有限公司北京三里河东路证券营业部'),
    ('国信证券股份有限公司上海北京东路证券营业部'),
    ('中信证券股份有限公司上海溧阳路证券营业部'),
    ('中信证券股份有限公司杭州延安路证券营业部'),
    ('中信证券股份有限公司上海淮海中路证券营业部'),
    ('中信证券股份有限公司上海古北路证券营业部'),
    ('中信证券股份有限公司西安朱雀大街证券营业部'),
    ('中信证券股份有限公司北京总部证券营业部'),
    ('中信证券股份有限公司上海分公司'),
    ('中国银河证券股份有限公司绍兴证券营业部'),
    ('中国银河证券股份有限公司宁波翠柏路证券营业部'),
    ('中国银河证券股份有限公司北京中关村大街证券营业部'),
    ('中国银河证券股份有限公司厦门美湖路证券营业部'),
    ('中国银河证券股份有限公司大连黄河路证券营业部'),
    ('中国银河证券股份有限公司北京阜成路证券营业部'),
    ('华泰证券股份有限公司深圳益田路荣超商务中心证券营业部'),
    ('华泰证券股份有限公司上海武定路证券营业部'),
    ('华泰证券股份有限公司成都南一环路第二证券营业部'),
    ('华泰证券股份有限公司成都蜀金路证券营业部'),
    ('华泰证券股份有限公司厦门厦禾路证券营业部'),
    ('华泰证券股份有限公司上海澳门路证券营业部'),
    ('华泰证券股份有限公司天津东丽开发区二纬路证券营业部'),
    ('华泰证券股份有限公司浙江分公司'),
    ('招商证券股份有限公司深圳益田路免税商务大厦证券营业部'),
    ('招商证券股份有限公司深圳深南大道车公庙证券营业部'),
    ('光大证券股份有限公司宁波解放南路证券营业部'),
    ('光大证券股份有限公司佛山绿景路证券营业部'),
    ('光大证券股份有限公司奉化南山路证券营业部'),
    ('光大证券股份有限公司深圳金田路证券营业部'),
    ('光大证券股份有限公司杭州庆春路证券营业部'),
    ('华鑫证券有限责任公司上海宛平南路证券营业部'),
    ('华鑫证券有限责任公司上海茅台路证券营业部'),
    ('华鑫证券有限责任公司上海红宝石路证券营业部'),
    ('华鑫证券有限责任公司上海分公司'),
    ('国泰君安证券股份有限公司上海江苏路证券营业部'),
    ('国泰君安证券股份有限公司南京太平南路证券营业部'),
    ('国泰君安证券股份有限公司成都北一环路证券营业部'),
    ('国泰君安证券股份有限公司上海打浦路证券营业部'),
    ('国泰君安证券股份有限公司上海新闸路证券营业部'),
    ('国泰君安证券股份有限公司顺德大良证券营业部'),
    ('国泰君安证券股份有限公司宁波彩虹北路证券营业部'),
    ('国泰君安证券股份有限公司上海分公司'),
    ('中国中投证券有限责任公司无锡清扬路证券营业部'),
    ('浙商证券股份有限公司绍兴解放北路证券营业部'),
    ('财通证券股份有限公司绍兴人民中路证券营业部'),
    ('财通证券股份有限公司杭州上塘路证券营业部'),
    ('西藏同信证券有限责任公司上海东方路证券营业部'),
    ('东方财富证券股份有限公司拉萨团结路第一证券营业部'),
    ('东方财富证券股份有限公司拉萨团结路第二证券营业部'),
    ('东方财富证券股份有限公司拉萨东环路第一证券营业部'),
    ('东方财富证券股份有限公司拉萨东环路第二证券营业部'),
    ('中泰证券股份有限公司深圳欢乐海岸证券营业部'),
    ('中泰证券股份有限公司上海建国中路证券营业部'),
    ('中泰证券股份有限公司湖州劳动路证券营业部'),
    ('国元证券股份有限公司上海虹桥路证券营业部'),
    ('国盛证券有限责任公司宁波桑田路证券营业部'),
    ('南京证券股份有限公司南京大钟亭证券营业部'),
    ('东方证券股份有限公司杭州龙井路证券营业部'),
    ('财富证券有限责任公司杭州西湖大道证券营业部'),
    ('申港证券股份有限公司浙江分公司'),
    ('开源证券股份有限公司西安西大街证券营业部');
