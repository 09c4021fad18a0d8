#!/usr/bin/env python3
"""The layer check: the real tree passes, and a small tree with one wrong
include fails naming it; the check of built objects finds a call up that
no include shows.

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

    def test_a_tree_with_no_source_fails(self):
        d = tempfile.TemporaryDirectory()
        self.addCleanup(d.cleanup)
        write(d.name, 'docs/readme.md', 'no sources here\n')
        for root in (d.name, os.path.join(d.name, 'missing')):
            with self.subTest(root=root):
                code, out = run_check(root)
                self.assertEqual(code, 1, out)
                self.assertIn('read 0 file(s)', out)
                self.assertIn('nothing was checked', out)

    def test_the_files_read_are_counted(self):
        code, out = run_check(self.tree({}))
        self.assertEqual(code, 0, out)
        # Every file of the mini tree but the test, which is in no room.
        self.assertIn('read %d file(s)' % (len(GOOD_FILES) - 1), out)

    def test_bad_layers_file_is_refused(self):
        d = tempfile.TemporaryDirectory()
        self.addCleanup(d.cleanup)
        bad = os.path.join(d.name, 'layers.txt')
        with open(bad, 'w') as f:
            f.write('platform\ncore/base\nplatform\n')
        r = subprocess.run([sys.executable, CHECK, ROOT, bad], capture_output=True, text=True)
        self.assertEqual(r.returncode, 2, r.stdout + r.stderr)


class CallCheck(unittest.TestCase):
    """Objects compiled here into a build folder laid out as CMake lays it."""

    def build(self, sources):
        d = tempfile.TemporaryDirectory()
        self.addCleanup(d.cleanup)
        root, build = os.path.join(d.name, 'tree'), os.path.join(d.name, 'build')
        for path, text in sources.items():
            write(root, path, text)
            obj = os.path.join(build, 'CMakeFiles', 'engine.dir', path + '.o')
            os.makedirs(os.path.dirname(obj), exist_ok=True)
            subprocess.run([os.environ.get('CXX', 'c++'), '-c', os.path.join(root, path), '-o', obj], check=True)
        return root, build

    def run_calls(self, root, build):
        r = subprocess.run([sys.executable, CHECK, '--calls', build, root, LAYERS], capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr

    def test_a_call_up_through_a_low_declaration_fails(self):
        root, build = self.build({
            'core/base/error_box.cpp': 'void EndProgram();\nvoid QuitProgram() { EndProgram(); }\n',
            'app/shutdown.cpp': 'void QuitProgram();\nvoid EndProgram() {}\nvoid Stop() { QuitProgram(); }\n',
            'text/mes.cpp': 'int WaveCount = 3;\n',
            'sound/wave.cpp': 'extern int WaveCount;\nint Waves() { return WaveCount; }\n',
        })
        code, out = self.run_calls(root, build)
        self.assertEqual(code, 1, out)
        self.assertIn('core/base/error_box.cpp: uses EndProgram() from app/shutdown.cpp (app is above core/base)', out)
        self.assertIn('sound/wave.cpp: uses WaveCount from text/mes.cpp (text is beside sound)', out)
        self.assertIn('2 use(s) against the layers', out)

    def test_calls_down_and_removed_sources_pass(self):
        root, build = self.build({
            'core/base/error_box.cpp': 'void QuitProgram() {}\n',
            'app/shutdown.cpp': 'void QuitProgram();\nvoid Stop() { QuitProgram(); }\n',
            'files/old.cpp': 'void Stop();\nvoid Old() { Stop(); }\n',
        })
        os.remove(os.path.join(root, 'files/old.cpp'))  # a stale object of a moved file
        code, out = self.run_calls(root, build)
        self.assertEqual(code, 0, out)
        self.assertIn('read 2 object(s)', out)

    def test_a_check_that_reads_no_object_fails(self):
        root, build = self.build({
            'core/base/error_box.cpp': 'void QuitProgram() {}\n',
            'app/shutdown.cpp': 'void QuitProgram();\nvoid Stop() { QuitProgram(); }\n',
        })
        # (build folder, what is taken away, what the report must say)
        cases = [
            ('empty', None, 'read 0 object(s)'),
            ('missing', None, 'read 0 object(s)'),
            ('built', 'app/shutdown.cpp.o', 'room app has sources but no object'),
        ]
        for name, remove, expected in cases:
            with self.subTest(build=name):
                folder = build if name == 'built' else os.path.join(os.path.dirname(build), name)
                if name == 'empty':
                    os.makedirs(os.path.join(folder, 'CMakeFiles'), exist_ok=True)
                if remove:
                    os.remove(os.path.join(build, 'CMakeFiles', 'engine.dir', remove))
                code, out = self.run_calls(root, folder)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
                self.assertNotIn('no room uses one above it', out)


if __name__ == '__main__':
    ROOT = os.path.abspath(sys.argv.pop(1))
    CHECK = os.path.join(ROOT, 'tools', 'check_layers.py')
    LAYERS = os.path.join(ROOT, 'tools', 'layers.txt')
    unittest.main(verbosity=2)
