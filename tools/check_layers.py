#!/usr/bin/env python3
"""Reads every quoted include of the engine's rooms and lists each one that
reaches a room above its own (or across to another room of the same layer).
With --calls, reads the built objects instead and lists each function or
variable a room uses that a room above it (or beside it) defines: a call up
that no include shows, made through a declaration kept low.

Usage: check_layers.py TREE_ROOT [LAYERS_FILE]
       check_layers.py --calls BUILD_DIR TREE_ROOT [LAYERS_FILE]
The layers file defaults to tools/layers.txt beside this script. Exits 0 when
nothing goes up, 1 when something does (each printed), 2 on a bad layers file.
The objects read are BUILD_DIR/CMakeFiles/*.dir/ROOM/...o of sources that
still exist in the tree. Each mode says how many files or objects it read,
and fails when it read none, or (--calls) when a room that has sources has
no object: a check that read nothing has checked nothing.
"""
import glob
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_EXT = ('.h', '.hpp', '.cpp', '.cc', '.inc')


def read_layers(path):
    """Returns {room: level}, level 0 the bottom."""
    levels = {}
    level = 0
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            for room in line.split():
                room = room.strip('/')
                if room in levels:
                    raise ValueError('room %s listed twice' % room)
                levels[room] = level
            level += 1
    return levels


def room_of(path, levels):
    """The room holding a tree-relative path: the longest listed prefix."""
    best = None
    for room in levels:
        if path == room or path.startswith(room + '/'):
            if best is None or len(room) > len(best):
                best = room
    return best


def against(own, other, levels):
    """Why room `own` may not reach room `other`; None when it may."""
    if other == own:
        return None
    if levels[other] > levels[own]:
        return '%s is above %s' % (other, own)
    if levels[other] == levels[own]:
        return '%s is beside %s' % (other, own)
    return None


SOURCE_COMPILED = ('.cpp', '.cc')


def room_files(root, levels, room, ext):
    """The tree-relative paths of the files of `room` (not of a room nested
    in it) whose names end in one of `ext`, in a stable order."""
    top = os.path.join(root, room)
    found = []
    if not os.path.isdir(top):
        return found
    for dirpath, dirnames, filenames in os.walk(top):
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith(ext):
                continue
            rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, '/')
            if room_of(rel, levels) == room:  # a nested room walks its own files
                found.append(rel)
    return found


def check(root, levels):
    """Returns the list of (file, line number, included path, reason) and
    the number of files read."""
    faults = []
    read = 0
    for room in sorted(levels):
        for rel in room_files(root, levels, room, SOURCE_EXT):
            read += 1
            with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
                for number, text in enumerate(f, 1):
                    m = INCLUDE.match(text)
                    if not m:
                        continue
                    target = m.group(1)
                    # An include beside the file (no folder) stays in its room.
                    if '/' not in target:
                        continue
                    other = room_of(target, levels)
                    if other is None:
                        # Not a listed room: platform keeps to itself;
                        # an unlisted engine folder is a fault too.
                        first = target.split('/', 1)[0]
                        if room == 'platform' or os.path.isdir(os.path.join(root, first)):
                            faults.append((rel, number, target, 'outside the listed rooms'))
                        continue
                    reason = against(room, other, levels)
                    if reason:
                        faults.append((rel, number, target, reason))
    return faults, read


def symbols(objs):
    """Returns {object: (defined, used)} global symbol names, nm run on many at once."""
    result = {obj: (set(), set()) for obj in objs}
    for start in range(0, len(objs), 200):
        batch = objs[start:start + 200]
        out = subprocess.run(['nm', '-g', '-A'] + batch, capture_output=True, text=True, check=True).stdout
        for line in out.splitlines():
            head, _, rest = line.partition('.o:')
            obj = head + '.o'
            if obj not in result:
                continue
            parts = rest.split()
            if len(parts) == 2 and parts[0] == 'U':
                result[obj][1].add(parts[1])
            elif len(parts) == 3 and parts[1] in 'TDBR':
                result[obj][0].add(parts[2])  # weak (inline, template) copies live in every user
    return result


def check_calls(build, root, levels):
    """Returns the list of (source, symbol, defining source, reason) and
    {room: objects read}."""
    rooms_of = {}
    for obj in sorted(glob.glob(os.path.join(build, 'CMakeFiles', '*.dir', '**', '*.o'), recursive=True)):
        rel = re.sub(r'^.*?/CMakeFiles/[^/]+\.dir/', '', obj.replace(os.sep, '/'))[:-2]
        room = room_of(rel, levels)
        if room and os.path.exists(os.path.join(root, rel)):
            rooms_of[obj] = (rel, room)
    owner = {}
    uses = {}
    table = symbols(sorted(rooms_of))
    for obj, (rel, _) in rooms_of.items():
        defined, used = table[obj]
        for name in defined:
            owner.setdefault(name, rel)
        uses[rel] = used
    faults = []
    for rel in sorted(uses):
        own = room_of(rel, levels)
        for name in sorted(uses[rel]):
            where = owner.get(name)
            if not where:
                continue
            reason = against(own, room_of(where, levels), levels)
            if reason:
                faults.append((rel, name, where, reason))
    counts = {room: 0 for room in levels}
    for _, room in rooms_of.values():
        counts[room] += 1
    return faults, counts


def demangle(names):
    try:
        out = subprocess.run(['c++filt'], input='\n'.join(names), capture_output=True, text=True, check=True).stdout
        return out.splitlines()
    except (OSError, subprocess.CalledProcessError):
        return names


def load_layers(layers_file):
    """The levels of `layers_file` (tools/layers.txt when None); None, with
    the reason on stderr, when it cannot be read."""
    if layers_file is None:
        layers_file = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'layers.txt')
    try:
        return read_layers(layers_file)
    except (OSError, ValueError) as e:
        print('check_layers: %s: %s' % (layers_file, e), file=sys.stderr)
        return None


def main_calls(argv):
    if len(argv) < 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build, root = argv[2], argv[3]
    levels = load_layers(argv[4] if len(argv) > 4 else None)
    if levels is None:
        return 2
    faults, counts = check_calls(build, root, levels)
    total = sum(counts.values())
    print('layers: read %d object(s) of %s' % (total, build))
    if total == 0:
        print('no object of the tree\'s sources under %s/CMakeFiles: nothing was checked' % build)
        return 1
    empty = [room for room in sorted(levels) if counts[room] == 0 and room_files(root, levels, room, SOURCE_COMPILED)]
    for room in empty:
        print('room %s has sources but no object: it was not checked' % room)
    readable = demangle([name for _, name, _, _ in faults])
    for (rel, _, where, reason), name in zip(faults, readable):
        print('%s: uses %s from %s (%s)' % (rel, name, where, reason))
    if faults:
        print('%d use(s) against the layers' % len(faults))
    if faults or empty:
        return 1
    print('layers: no room uses one above it')
    return 0


def main(argv):
    if len(argv) > 1 and argv[1] == '--calls':
        return main_calls(argv)
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1]
    levels = load_layers(argv[2] if len(argv) > 2 else None)
    if levels is None:
        return 2
    faults, read = check(root, levels)
    print('layers: read %d file(s) of %s' % (read, root))
    if read == 0:
        print('no source file in any listed room under %s: nothing was checked' % root)
        return 1
    for rel, number, target, reason in faults:
        print('%s:%d: includes "%s" (%s)' % (rel, number, target, reason))
    if faults:
        pairs = {}
        for rel, _, target, _ in faults:
            key = (room_of(rel, levels), room_of(target, levels) or target.split('/', 1)[0])
            pairs[key] = pairs.get(key, 0) + 1
        print('%d include(s) against the layers:' % len(faults))
        for (a, b), n in sorted(pairs.items()):
            print('  %s -> %s: %d' % (a, b, n))
        return 1
    print('layers: no room includes one above it')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
