#!/usr/bin/env python3
"""The layer check: the real tree passes, and a small tree with one wrong
include fails naming it.

Usage: check_layers_test.py TREE_ROOT
"""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = None
CHECK = None
LAYERS = None


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w', encoding='utf-8') as f:
        f.write(text)


def run_check(root):
    r = subprocess.run([sys.executable, CHECK, root, LAYERS], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


# A mini tree whose includes all go down or stay in their room.
GOOD_FILES = {
    'platform/kernel/files.h': '#pragma once\n#include "platform/wintypes.h"\n',
    'platform/wintypes.h': '#pragma once\n#include <cstdint>\n',
    'core/base/wait_state.h': '#pragma once\n#include "platform/wintypes.h"\n',
    'files/load_file.cpp': '#include "files/load_file.h"\n#include "core/base/wait_state.h"\n',
    'files/load_file.h': '#pragma once\n',
    'graphics/fill.cpp': '#include "fill.h"\n#include "files/load_file.h"\n',
    'text/glyph.cpp': '#include "graphics/fill.h"\n',
    'sound/wave.cpp': '#include "files/load_file.h"\n',
    'core/script/dispatch.cpp': '#include "text/glyph.h"\n#include "sound/wave.h"\n',
    'app/timer_pass.cpp': '#include "core/script/dispatch.h"\n#include "core/base/wait_state.h"\n',
    'builds/navre_main.cpp': '#include "app/startup.h"\n',
    'tests/core/any_test.cpp': '#include "app/startup.h"\n#include "builds/build.h"\n',
}


class LayerCheck(unittest.TestCase):
    def tree(self, extra):
        d = tempfile.TemporaryDirectory()
        self.addCleanup(d.cleanup)
        files = dict(GOOD_FILES)
        files.update(extra)
        for path, text in files.items():
            write(d.name, path, text)
        return d.name

    def test_real_tree_passes(self):
        code, out = run_check(ROOT)
        self.assertEqual(code, 0, out)

    def test_clean_mini_tree_passes(self):
        code, out = run_check(self.tree({}))
        self.assertEqual(code, 0, out)

    def test_wrong_includes_fail_naming_each(self):
        cases = [
            # (file, its text, what the report must name)
            ('graphics/display_mode.cpp', '#include "graphics/fill.h"\n#include "app/timer_pass.h"\n',
             'graphics/display_mode.cpp:2: includes "app/timer_pass.h" (app is above graphics)'),
            ('core/base/error_box.cpp', '#include "graphics/fill.h"\n',
             'core/base/error_box.cpp:1: includes "graphics/fill.h" (graphics is above core/base)'),
            ('core/script/events.cpp', '  #  include "commands/command_frame.h"\n',
             'core/script/events.cpp:1: includes "commands/command_frame.h" (commands is above core/script)'),
            ('text/mes.cpp', '#include "sound/wave.h"\n',
             'text/mes.cpp:1: includes "sound/wave.h" (sound is beside text)'),
            ('platform/kernel/clock.cpp', '#include "core/base/wait_state.h"\n',
             'platform/kernel/clock.cpp:1: includes "core/base/wait_state.h" (core/base is above platform)'),
            ('platform/kernel/path.cpp', '#include "tests/support/xvfb.h"\n',
             'platform/kernel/path.cpp:1: includes "tests/support/xvfb.h" (outside the listed rooms)'),
            ('app/reset.cpp', '#include "core/pending.h"\n',
             'app/reset.cpp:1: includes "core/pending.h" (outside the listed rooms)'),
            ('files/save.h', '#include "builds/build.h"\n',
             'files/save.h:1: includes "builds/build.h" (builds is above files)'),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path):
                root = self.tree({path: text})
                if path == 'app/reset.cpp':
                    write(root, 'core/pending.h', '#pragma once\n')
                code, out = run_check(root)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
                self.assertIn('1 include(s) against the layers', out)

    def test_commented_or_system_includes_are_not_read(self):
        code, out = run_check(self.tree({
            'files/a.cpp': '// #include "app/startup.h"\n#include <app/startup.h>\n',
        }))
        self.assertEqual(code, 0, out)

    def test_bad_layers_file_is_refused(self):
        d = tempfile.TemporaryDirectory()
        self.addCleanup(d.cleanup)
        bad = os.path.join(d.name, 'layers.txt')
        with open(bad, 'w') as f:
            f.write('platform\ncore/base\nplatform\n')
        r = subprocess.run([sys.executable, CHECK, ROOT, bad], capture_output=True, text=True)
        self.assertEqual(r.returncode, 2, r.stdout + r.stderr)


if __name__ == '__main__':
    ROOT = os.path.abspath(sys.argv.pop(1))
    CHECK = os.path.join(ROOT, 'tools', 'check_layers.py')
    LAYERS = os.path.join(ROOT, 'tools', 'layers.txt')
    unittest.main(verbosity=2)
