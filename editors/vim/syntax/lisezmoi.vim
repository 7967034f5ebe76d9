" lisezmoi document sources: chapter headers, directives, codes in braces,
" buttons, and the orders of script chapters.
if exists('b:current_syntax')
  finish
endif

syntax case match

" Whole lines, by how they start.
syntax match lisezmoiComment /^@#.*$/
syntax match lisezmoiHeader /^::.*$/
syntax match lisezmoiDirective /^@[a-z-]\+/ nextgroup=lisezmoiValue skipwhite
syntax match lisezmoiValue /.*$/ contained contains=lisezmoiCode,lisezmoiNumber,lisezmoiColourName
syntax match lisezmoiNumber /\<\(0x\x\+\|\d\+\)\>/ contained
syntax keyword lisezmoiColourName contained black blue green cyan red magenta brown lightgray
      \ darkgray lightblue lightgreen lightcyan lightred lightmagenta yellow white on
      \ none yes no text popup script picture

" Codes in braces: a colour, a run, a byte, a tab; doubled braces are braces.
syntax match lisezmoiBrace /{{\|}}/
syntax match lisezmoiColour /{\x\x}/
syntax match lisezmoiColour /{\(light\|dark\)\?\(black\|blue\|green\|cyan\|red\|magenta\|brown\|gray\|yellow\|white\)\( on \a\+\)\?}/
syntax match lisezmoiCode /{\(tab\|x\x\x\|\d\+\*[^}]\+\|\)}/
" Buttons with the default markers: [text] or [text|target].
syntax match lisezmoiButton /\[[^\][]*\]/ contains=lisezmoiTarget,lisezmoiCode,lisezmoiColour
syntax match lisezmoiTarget /|[^\]]*/ contained

" Script orders: the first word of a line, in any case, in a chapter of
" kind script (any other line runs a program).
syntax case ignore
syntax match lisezmoiOrder /^\s*\(PAUSE\|CLS\|ECRIT\|CADRE\|TEMPO\|SCROLL\|SOURIS\|BREAK\|ECRAN\|DESTPRN\|BOUTON\|CHARGE\|IMPRIME\|EXTRAIT\)\a*\>/
      \ contained
syntax match lisezmoiShell /^\s*\*.*$/ contained
syntax case match
syntax region lisezmoiScript start=/^@kind\s\+script\>/ end=/^\ze::/
      \ contains=lisezmoiOrder,lisezmoiShell,lisezmoiComment,lisezmoiDirective,lisezmoiCode,lisezmoiColour,lisezmoiBrace
      \ keepend

syntax sync fromstart

highlight default link lisezmoiComment Comment
highlight default link lisezmoiHeader Title
highlight default link lisezmoiDirective PreProc
highlight default link lisezmoiValue String
highlight default link lisezmoiNumber Number
highlight default link lisezmoiColourName Constant
highlight default link lisezmoiBrace Special
highlight default link lisezmoiColour Type
highlight default link lisezmoiCode Special
highlight default link lisezmoiButton Underlined
highlight default link lisezmoiTarget Identifier
highlight default link lisezmoiOrder Statement
highlight default link lisezmoiShell Special

let b:current_syntax = 'lisezmoi'
