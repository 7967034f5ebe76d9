# bash completion for lisezmoi, lisezmoi-build and lisezmoi-dump.
# Chapter names come from the document itself, through lisezmoi-dump --names.

# The chapter names of document $1, as words for COMPREPLY.
_lisezmoi_chapters() {
  local doc=$1 cur name IFS=$'\n'
  cur=$(dequote "$2")
  COMPREPLY=()
  while read -r name; do
    [[ $name == "$cur"* ]] && COMPREPLY+=("$(printf '%q' "$name")")
  done < <(lisezmoi-dump --names "$doc" 2>/dev/null)
}

_lisezmoi() {
  local cur prev words cword
  _init_completion -n = || return
  local doc= i
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      -d | --document) doc=${words[i + 1]} ;;
      --document=*) doc=${words[i]#--document=} ;;
    esac
  done
  case $prev in
    -d | --document) _filedir; return ;;
  esac
  if [[ $cur == --document=* ]]; then
    cur=${cur#--document=}
    _filedir
    return
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '-d --document= --help --version' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  if [[ $cur == /* ]]; then
    COMPREPLY=($(compgen -W '/NB /CGA /F' -- "$cur"))
    return
  fi
  # The reader's own document, or the one named.
  [[ -z $doc ]] && doc=$(type -P "${words[0]}")
  [[ -n $doc ]] && _lisezmoi_chapters "$doc" "$cur"
}

_lisezmoi_build() {
  local cur prev words cword split
  _init_completion -s || return
  case $prev in
    -o | --output | --reader) _filedir; return ;;
    --key) return ;;
  esac
  $split && return
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '-o --output= --reader= --mz-stub --bare --key= --check
                              --help --version' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  _filedir lzm
}

_lisezmoi_dump() {
  local cur prev words cword split
  _init_completion -s || return
  case $prev in
    --pictures | --decompile | --html) _filedir -d; return ;;
    --key) return ;;
  esac
  $split && return
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--key= --names --guess-key --pictures= --decompile= --html= --force
                              --help --version' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  # The words that are not options or their values: FILE, then CHAPTER.
  local i plain=() exporting=
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      --key | --pictures | --decompile | --html) exporting=${words[i]}; ((i++)) ;;
      --names | --guess-key) exporting=${words[i]} ;;
      --pictures=* | --decompile=* | --html=*) exporting=${words[i]} ;;
      -*) ;;
      *) plain+=("${words[i]}") ;;
    esac
  done
  [[ $exporting == --key ]] && exporting=
  case ${#plain[@]} in
    0) _filedir ;;
    1) [[ -z $exporting ]] && _lisezmoi_chapters "${plain[0]}" "$cur" ;;
  esac
}

complete -F _lisezmoi lisezmoi
complete -F _lisezmoi_build lisezmoi-build
complete -F _lisezmoi_dump lisezmoi-dump
