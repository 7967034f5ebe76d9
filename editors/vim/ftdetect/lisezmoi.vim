" lisezmoi document sources: .lzm files.
autocmd BufNewFile,BufRead *.lzm setfiletype lisezmoi
