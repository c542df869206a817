var v_zijin={"data":[{"code":"sh600519","name":"贵州茅台","hs_zlzc5":0.0523,"hs_zf3":"0.12","hs_zllb1":"3.21"}]};
