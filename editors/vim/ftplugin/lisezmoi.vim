" lisezmoi document sources: comments are "@#" lines, and :make checks the
" file with lisezmoi-build --check.
if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1

setlocal comments=:@# commentstring=@#\ %s
compiler lisezmoi
let b:undo_ftplugin = 'setlocal comments< commentstring< makeprg< errorformat<'
