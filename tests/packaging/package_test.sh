#!/bin/bash
# The Debian package of a build, as a user gets it: it is made with cpack,
# then read with dpkg-deb (its fields, its files), and what it installs is
# run: the reader and its version, the man pages under man --warnings, the
# bash completion of a document's chapters, the Vim mode.
# Usage: package_test.sh BUILD_DIR WORK_DIR VERSION
set -eu
build=$1 work=$2 version=$3
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/lisezmoi_"$version"_*.deb) || fail "no lisezmoi_${version}_ARCH.deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lisezmoi ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture"
depends=$(field Depends)
for lib in libc6 libstdc++6 libtinfo6 libvterm0 libpng16-16; do
  case "$depends" in *"$lib"*) ;; *) fail "Depends lacks $lib: $depends" ;; esac
done
case "$depends" in *libcups* | *libchafa*) fail "Depends names a library opened on use: $depends" ;; esac
[ "$(field Recommends)" = "libcups2, libchafa0, fonts-pc" ] || fail "Recommends: $(field Recommends)"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/lisezmoi /usr/bin/lisezmoi-build /usr/bin/lisezmoi-dump \
  /usr/share/man/man1/lisezmoi.1.gz /usr/share/man/man1/lisezmoi-build.1.gz \
  /usr/share/man/man1/lisezmoi-dump.1.gz /usr/share/doc/lisezmoi/copyright \
  /usr/share/doc/lisezmoi/changelog.gz /usr/share/doc/lisezmoi/README.md \
  /usr/share/doc/lisezmoi/source-format.md /usr/share/doc/lisezmoi/examples/exemple.lzm \
  /usr/share/doc/lisezmoi/examples/demo/demo.lzm \
  /usr/share/bash-completion/completions/lisezmoi \
  /usr/share/bash-completion/completions/lisezmoi-build \
  /usr/share/bash-completion/completions/lisezmoi-dump \
  /usr/share/vim/vimfiles/pack/lisezmoi/start/lisezmoi/syntax/lisezmoi.vim \
  /usr/share/vim/vimfiles/pack/lisezmoi/start/lisezmoi/ftdetect/lisezmoi.vim \
  /usr/share/lintian/overrides/lisezmoi; do
  grep -qx "$f" "$work/files" || fail "the package lacks $f"
done
grep -v '^/usr/' "$work/files" | grep -vx '/' && fail "files outside /usr"

root="$work/root"
dpkg-deb -x "$deb" "$root"
got=$("$root/usr/bin/lisezmoi" --version)
case "$got" in "lisezmoi $version (documents "*) ;; *) fail "lisezmoi --version: $got" ;; esac
for p in lisezmoi-build lisezmoi-dump; do
  case "$("$root/usr/bin/$p" --version)" in "$p $version "*) ;; *) fail "$p --version" ;; esac
done
zcat "$root/usr/share/man/man1/lisezmoi-build.1.gz" | grep -q '/usr/share/doc/lisezmoi/source-format.md' ||
  fail "lisezmoi-build(1) does not name the installed source-format.md"

if command -v man >/dev/null; then
  for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings $(basename "$page"): $warnings"
  done
fi

# bash: "lisezmoi-dump FILE <Tab>" offers the document's chapters.
if [ -f /usr/share/bash-completion/bash_completion ]; then
  offered=$(PATH="$root/usr/bin:$PATH" bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1/usr/share/bash-completion/completions/lisezmoi-dump"
    COMP_WORDS=(lisezmoi-dump "$1/usr/bin/lisezmoi" "")
    COMP_CWORD=2 COMP_LINE="${COMP_WORDS[*]}" COMP_POINT=${#COMP_LINE}
    _lisezmoi_dump lisezmoi-dump "" "$1/usr/bin/lisezmoi"
    printf "%s\n" "${COMPREPLY[@]}"' bash "$root")
  for name in Sommaire Boutons 'Aide/Help'; do
    printf '%s\n' "$offered" | grep -qx "$name" || fail "completion lacks $name: $offered"
  done
fi
# Vim: a source is recognised and highlighted, and :make jumps to a fault.
if command -v vim >/dev/null; then
  printf ':: Sommaire\n  Bonjour {1E}\n  [Ailleurs]\n' >"$work/faute.lzm"
  cat >"$work/check.vim" <<VIM
let &packpath = '$root/usr/share/vim/vimfiles'
packloadall
filetype plugin on
syntax on
edit $work/faute.lzm
let out = [&filetype, synIDattr(synID(1, 1, 1), 'name'), synIDattr(synID(2, 11, 1), 'name'),
      \ synIDattr(synID(3, 4, 1), 'name')]
silent make
let qf = getqflist()
call add(out, len(qf) ? qf[0].lnum . ':' . qf[0].col . ':' . qf[0].type : 'none')
call writefile(out, '$work/vim.out')
qa!
VIM
  PATH="$root/usr/bin:$PATH" vim -N -u NONE -i NONE -es -S "$work/check.vim" </dev/null || true
  expected=$(printf '%s\n' lisezmoi lisezmoiHeader lisezmoiColour lisezmoiButton 3:3:e)
  [ "$(cat "$work/vim.out" 2>/dev/null)" = "$expected" ] ||
    fail "vim: $(cat "$work/vim.out" 2>/dev/null)"
fi
echo "package $(basename "$deb"): fields, files, programs, pages and completion as expected"
