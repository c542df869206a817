<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gb2312">
<title>视频直播</title>
<script type="text/javascript">
var played = [];
function loadVidio(fn, opt) {
    played.push([fn, opt]);
    document.getElementById('now').textContent = '正在播放：' + fn;
}
</script>
</head>
<body style="margin:0;background:#101820;color:#e0e0e0;font-size:12px">
<div id="screen" style="height:180px;background:#000;color:#888;text-align:center;line-height:180px">请从“电台”菜单选择频道</div>
<p id="now" style="margin:6px">未在播放</p>
</body>
</html>
