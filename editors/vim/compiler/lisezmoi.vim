" lisezmoi-build --check on the current file: its messages are
" FILE:LINE:COLUMN: error: TEXT, the column or line left out when the
" message is about a whole line or file.
if exists('current_compiler')
  finish
endif
let current_compiler = 'lisezmoi'

CompilerSet makeprg=lisezmoi-build\ --check\ %:S
CompilerSet errorformat=%f:%l:%c:\ %trror:\ %m,%f:%l:%c:\ %tarning:\ %m,
      \%f:%l:\ %trror:\ %m,%f:%l:\ %tarning:\ %m,
      \%f:\ %trror:\ %m,%f:\ %tarning:\ %m,
      \%-G%.%#
