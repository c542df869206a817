{"LineTime":1,"Msg":[{"Url":"http://127.0.0.1/blog/zhang.html","Name":"张老师"},{"Url":"http://127.0.0.1/blog/velbor.html","Name":"Velbor"},{"Url":"","Name":"一位名字很长很长的财经专家老师"}]}
