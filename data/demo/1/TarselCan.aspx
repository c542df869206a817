<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gb2312">
<title>内参</title>
</head>
<body style="margin:4px;font-size:12px">
<p>今日内参</p>
<a id="news1" href="news1.htm" target="_blank" style="display:block;height:40px">央行公开市场操作点评</a>
</body>
</html>
