#!/usr/bin/env python3
"""Runs a benchmark program with the JSON reporter and fails unless its standard output is
exactly that report: one JSON document, no other line (debug lines go to the log, never here).
Usage: standard-output-is-the-report.py <benchmark> [arguments...]"""

import json
import subprocess
import sys

run = subprocess.run([*sys.argv[1:], "--benchmark_format=json"], stdout=subprocess.PIPE, text=True, check=False)
if run.returncode != 0:
    sys.exit(f"{sys.argv[1]} ended with status {run.returncode}")
try:
    report = json.loads(run.stdout)
except json.JSONDecodeError as error:
    sys.exit(f"standard output is not the JSON report alone ({error}); it begins {run.stdout[:300]!r}")
if not report.get("benchmarks"):
    sys.exit("the report holds no benchmark")
print(f"standard output is the report alone ({len(report['benchmarks'])} benchmarks)")
