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
