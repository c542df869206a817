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

-- Research reports: report-list layouts (class 0 report lists, 1 institutional pools and star
-- analysts' picks, 2 downgrades, 3 most-followed stocks); the last column of each holds the key
-- of its row. SysOption: research institutions (1) and the first-level industries of the Shenwan
-- classification (2) without the service's codes, which a user fills in (README); the other report
-- types (3) with the codes the service is known to use.
INSERT INTO ReportTitle (Name, Class, Width) VALUES
    ('类型', 0, 70),
    ('标题', 0, 0),
    ('发布日期', 0, 80),
    ('研究机构', 0, 90),
    ('分析师', 0, 80),
    ('编号', 0, 60),
    ('研究机构', 1, 80),
    ('分析师', 1, 70),
    ('股票', 1, 70),
    ('行业', 1, 70),
    ('目标价', 1, 56),
    ('今年每股收益', 1, 84),
    ('明年每股收益', 1, 84),
    ('今年市盈率', 1, 72),
    ('明年市盈率', 1, 72),
    ('评级', 1, 50),
    ('发布日期', 1, 80),
    ('编号', 1, 60),
    ('股票', 2, 70),
    ('行业', 2, 70),
    ('研究机构', 2, 80),
    ('分析师', 2, 70),
    ('评级', 2, 50),
    ('上次评级', 2, 60),
    ('评级调整', 2, 60),
    ('目标价', 2, 56),
    ('发布日期', 2, 80),
    ('编号', 2, 60),
    ('股票', 3, 70),
    ('行业', 3, 70),
    ('关注程度', 3, 60),
    ('目标价', 3, 56),
    ('综合评级', 3, 60),
    ('今年每股收益', 3, 84),
    ('明年每股收益', 3, 84),
    ('今年市盈率', 3, 72),
    ('明年市盈率', 3, 72),
    ('代码', 3, 60);
INSERT INTO SysOption ([Type], [Name], Code) VALUES
    (1, '中信证券', ''),
    (1, '国泰君安', ''),
    (1, '海通证券', ''),
    (1, '申银万国', ''),
    (1, '招商证券', ''),
    (1, '广发证券', ''),
    (1, '华泰证券', ''),
    (1, '中国银河证券', ''),
    (1, '中金公司', ''),
    (1, '光大证券', ''),
    (1, '国信证券', ''),
    (1, '兴业证券', ''),
    (1, '东方证券', ''),
    (1, '安信证券', ''),
    (1, '长江证券', ''),
    (1, '中银国际', ''),
    (2, '农林牧渔', ''),
    (2, '采掘', ''),
    (2, '化工', ''),
    (2, '钢铁', ''),
    (2, '有色金属', ''),
    (2, '电子', ''),
    (2, '家用电器', ''),
    (2, '食品饮料', ''),
    (2, '纺织服装', ''),
    (2, '轻工制造', ''),
    (2, '医药生物', ''),
    (2, '公用事业', ''),
    (2, '交通运输', ''),
    (2, '房地产', ''),
    (2, '商业贸易', ''),
    (2, '休闲服务', ''),
    (2, '综合', ''),
    (2, '建筑材料', ''),
    (2, '建筑装饰', ''),
    (2, '电气设备', ''),
    (2, '国防军工', ''),
    (2, '计算机', ''),
    (2, '传媒', ''),
    (2, '通信', ''),
    (2, '银行', ''),
    (2, '非银金融', ''),
    (2, '汽车', ''),
    (2, '机械设备', ''),
    (3, '宏观经济', '1002'),
    (3, '投资策略', '1010');
