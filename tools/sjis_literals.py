#!/usr/bin/env python3
"""Copies the source tree with every narrow string and character literal's
non-ASCII text rewritten as octal escapes of its Shift-JIS (CP932) bytes, so
compilers without a choice of execution character set (clang) build the same
bytes GCC builds with -fexec-charset=CP932. u8/u/U/L literals and comments
are left as they are. Only files whose text changed are rewritten, so an
incremental build stays incremental.

  tools/sjis_literals.py SOURCE_DIR OUT_DIR
"""
import os
import re
import sys

SOURCE_EXT = ('.cpp', '.h', '.txt', '.cmake', '.in', '.py', '.sh', '.md')
SKIP_DIRS = {'.git'}


def encode_cp932(text):
    out = []
    for ch in text:
        if ord(ch) < 0x80:
            out.append(ch)
            continue
        try:
            data = ch.encode('cp932')
        except UnicodeEncodeError:
            sys.exit('sjis_literals: %r has no CP932 form' % ch)
        out.append(''.join('\\%03o' % b for b in data))
    return ''.join(out)


def transcode(src):
    """Rewrites narrow literals; everything else is copied as it stands."""
    out = []
    i, n = 0, len(src)
    while i < n:
        c = src[i]
        if src.startswith('//', i):
            j = src.find('\n', i)
            j = n if j < 0 else j
            out.append(src[i:j])
            i = j
        elif src.startswith('/*', i):
            j = src.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(src[i:j])
            i = j
        elif c in '"\'':
            # The prefix is whatever identifier characters stand right before.
            m = re.search(r'(u8|u|U|L)?R?$', src[max(0, i - 3):i])
            prefix = m.group(0) if m else ''
            # An identifier ending in those letters is no prefix (e.g. `bR"`).
            k = i - len(prefix)
            if prefix and k > 0 and (src[k - 1].isalnum() or src[k - 1] == '_'):
                prefix = ''
            if prefix.endswith('R') and c == '"':
                m2 = re.match(r'"([^(\s]*)\(', src[i:])
                delim = ')' + m2.group(1) + '"'
                j = src.find(delim, i + len(m2.group(0))) + len(delim)
                body = src[i:j]
                out.append(body)  # raw strings keep their text
                i = j
                continue
            j = i + 1
            while j < n and src[j] != c:
                if src[j] == '\\':
                    j += 1
                elif src[j] == '\n':
                    break
                j += 1
            body = src[i:j + 1]
            wide = prefix.rstrip('R') in ('u8', 'u', 'U', 'L')
            out.append(body if wide else encode_cp932(body))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    src_root, out_root = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    for dirpath, dirnames, filenames in os.walk(src_root):
        rel = os.path.relpath(dirpath, src_root)
        dirnames[:] = [d for d in dirnames if d not in SKIP_DIRS and not (d == 'build' or d.startswith('build-'))
                       and os.path.join(dirpath, d) != out_root]
        for name in filenames:
            path = os.path.join(dirpath, name)
            dest = os.path.join(out_root, rel, name)
            with open(path, 'rb') as f:
                data = f.read()
            if name.endswith(('.cpp', '.h')):
                data = transcode(data.decode('utf-8')).encode('utf-8') \
                    if any(b >= 0x80 for b in data) else data
                # Comments keep their UTF-8; only literals had to change.
            try:
                with open(dest, 'rb') as f:
                    if f.read() == data:
                        continue
            except OSError:
                pass
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            with open(dest, 'wb') as f:
                f.write(data)

    # Files removed or moved away from the tree leave the copy too, or the
    # build would still pick them up.
    for dirpath, dirnames, filenames in os.walk(out_root, topdown=False):
        rel = os.path.relpath(dirpath, out_root)
        for name in filenames:
            if rel == '.' and name == '.sjis-literals':
                continue
            if not os.path.exists(os.path.join(src_root, rel, name)):
                os.remove(os.path.join(dirpath, name))
        if dirpath != out_root and not os.listdir(dirpath):
            os.rmdir(dirpath)
    # CMakeLists.txt accepts a compiler other than GCC only on such a copy.
    with open(os.path.join(out_root, '.sjis-literals'), 'w') as f:
        f.write('literals are CP932 escapes\n')


if __name__ == '__main__':
    main()
