#!/usr/bin/env python3
"""The layer check's rules on a small planted tree: what portable files may
include. Usage: check_layers_test.py <folder of check_layers.py>"""

import importlib.util
import os
import sys
import tempfile
import unittest

spec = importlib.util.spec_from_file_location(
    "check_layers", os.path.join(sys.argv.pop(1), "check_layers.py"))
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)


class PortableIncludes(unittest.TestCase):
    def scan(self, files):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as file:
                    file.write(text)
            owners = {path: path.split("/")[0] for path in files}
            _, unportable = check_layers.scan_includes(
                root, sorted(files), owners, lambda name: name == "windows.h")
            return unportable

    def test_only_window_code_includes_the_message_box(self):
        files = {
            "core/host.h": "#pragma once\n",
            "core/ui/message_dialog.h": '#include "core/host.h"\n',
            "items/asks.cpp": '#include "core/host.h"\n',
            "items/shows.cpp": '#include "core/ui/message_dialog.h"\n',
            "items/stale.cpp": '#include "core/messages.h"\n',
            "items/ui/dialog.cpp": '#include "core/ui/message_dialog.h"\n',
            "rules/windows.cpp": "#include <windows.h>\n",
        }
        faults = self.scan(files)
        self.assertEqual(len(faults), 3, faults)
        self.assertIn("items/shows.cpp:1", faults[0])
        self.assertIn("the message box header", faults[0])
        self.assertIn("items/stale.cpp:1", faults[1])
        self.assertIn("the message box header", faults[1])
        self.assertIn("rules/windows.cpp:1", faults[2])
        self.assertIn("a Windows header", faults[2])


if __name__ == "__main__":
    unittest.main()
