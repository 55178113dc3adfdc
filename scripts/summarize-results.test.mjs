// The test command's verdict: summarize-results.mjs run as scripts/test.sh runs it, on a results
// folder holding stages.tsv and sample reports of each runner (test-reports/).
import { spawnSync } from "node:child_process";
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, describe, expect, test } from "vitest";

const here = import.meta.dirname;
/** @type {string[]} */
const folders = [];
afterEach(() => {
  for (const folder of folders.splice(0)) rmSync(folder, { recursive: true, force: true });
});

/**
 * Runs the summary on a results folder.
 * @param {string[][]} stages each [name, exit status, report...]
 * @param {Record<string, string>} reports file name in the folder: a sample's name in
 *   test-reports/, or "text:" and the file's text
 */
function summarize(stages, reports = {}) {
  const dir = mkdtempSync(join(tmpdir(), "lindra-summary-"));
  folders.push(dir);
  if (stages.length > 0) {
    writeFileSync(
      join(dir, "stages.tsv"),
      stages.map((fields) => `${fields.join("\t")}\n`).join(""),
    );
  }
  for (const [name, source] of Object.entries(reports)) {
    if (source.startsWith("text:")) writeFileSync(join(dir, name), source.slice(5));
    else copyFileSync(join(here, "test-reports", source), join(dir, name));
  }
  const run = spawnSync(process.execPath, [join(here, "summarize-results.mjs"), dir], {
    encoding: "utf8",
  });
  return { lines: run.stdout.trimEnd().split("\n"), status: run.status };
}

const closingLine = /^\d+ passed, \d+ failed(, \d+ skipped)?$/;

// A failed stage with no failed test of its own counts as one failure, so the closing line never
// says "0 failed" while a stage failed, nor drops a stage beside other failed tests.
/**
 * @type {{ why: string, stages: string[][], reports: Record<string, string>, failed: unknown[],
 *   stagesLine: string, closing: string }[]}
 */
const failedRuns = [
  {
    why: "a style finding beside a failed test",
    stages: [
      ["style", "1"],
      ["ctest", "8", "ctest.xml"],
    ],
    reports: { "ctest.xml": "ctest.xml" },
    failed: [
      "failed: stage style: exited with status 1",
      "failed: ctest.xml: Settings.KeepsABackup",
    ],
    stagesLine: "stages: 2 failed (style, ctest)",
    closing: "1 passed, 2 failed, 2 skipped",
  },
  {
    why: "a runner that exits non-zero with every test passed (an unhandled error)",
    stages: [["e2e", "1", "vitest-e2e.json"]],
    reports: { "vitest-e2e.json": 'text:{"numPassedTests": 3, "testResults": []}' },
    failed: ["failed: stage e2e: exited with status 1"],
    stagesLine: "stages: 1 failed (e2e)",
    closing: "3 passed, 1 failed",
  },
  {
    why: "a stage that exits 0 without writing its report",
    stages: [
      ["build", "0"],
      ["e2e", "0", "vitest-e2e.json"],
    ],
    reports: {},
    failed: ["failed: stage e2e: wrote no vitest-e2e.json"],
    stagesLine: "stages: 1 failed (e2e)",
    closing: "0 passed, 1 failed",
  },
  {
    why: "a script that could not start, and wrote no report",
    stages: [["e2e", "127", "vitest-e2e.json"]],
    reports: {},
    failed: ["failed: stage e2e: exited with status 127; wrote no vitest-e2e.json"],
    stagesLine: "stages: 1 failed (e2e)",
    closing: "0 passed, 1 failed",
  },
  {
    why: "a report that does not parse",
    stages: [["vitest unit", "0", "vitest-unit.json"]],
    reports: { "vitest-unit.json": 'text:{"numPassedTests": 3,' },
    failed: [
      expect.stringMatching(/^failed: stage vitest unit: could not read vitest-unit\.json: .+/),
    ],
    stagesLine: "stages: 1 failed (vitest unit)",
    closing: "0 passed, 1 failed",
  },
  {
    why: "an XML report with no test suite in it (cut short)",
    stages: [["windows missing runtime", "0", "missing-runtime.xml"]],
    reports: { "missing-runtime.xml": 'text:<?xml version="1.0"?>\n' },
    failed: [
      "failed: stage windows missing runtime: could not read missing-runtime.xml: no <testsuite> element",
    ],
    stagesLine: "stages: 1 failed (windows missing runtime)",
    closing: "0 passed, 1 failed",
  },
  {
    why: "no stage recorded at all",
    stages: [],
    reports: {},
    failed: [expect.stringMatching(/^failed: summary: no stage recorded in .*stages\.tsv$/)],
    stagesLine: "stages: none ran",
    closing: "0 passed, 1 failed",
  },
];

describe("summarize-results", () => {
  test("adds up every runner's tests and names each failure above the two closing lines", () => {
    const { lines, status } = summarize(
      [
        ["ctest", "8", "ctest.xml"],
        ["windows host tests", "1", "gtest-windows.xml"],
        ["vitest unit", "1", "vitest-unit.json"],
        ["fuzz", "1", "fuzz.txt"],
      ],
      {
        "ctest.xml": "ctest.xml",
        "gtest-windows.xml": "gtest.xml",
        "vitest-unit.json": "vitest.json",
        "fuzz.txt": "fuzz.txt",
      },
    );
    expect(lines).toEqual([
      "failed: ctest.xml: Settings.KeepsABackup",
      "failed: gtest-windows.xml: CallWire.RefusesAnEmptyName",
      "failed: broken.test.ts: Cannot find module './no-such-module' imported from /work/ui/src/broken.test.ts",
      "failed: csv.test.ts: csv rows keeps a quoted line break",
      "failed: fuzz: print_request",
      "stages: 4 failed (ctest, windows host tests, vitest unit, fuzz)",
      // ctest 1 passed, 1 failed, 2 skipped; gtest 2, 1, 2; vitest 1, 1 + the broken file, 2; fuzz 1, 1.
      "5 passed, 5 failed, 6 skipped",
    ]);
    expect(status).toBe(1);
  });

  test("every stage passing gives 0 failed and exit status 0, skipped only when some were", () => {
    const { lines, status } = summarize(
      [
        ["install", "0"],
        ["build", "0"],
        ["fuzz", "0", "fuzz.txt"],
      ],
      { "fuzz.txt": "text:PASS dispatch\nPASS print_request\n" },
    );
    expect(lines).toEqual(["stages: all 3 passed", "2 passed, 0 failed"]);
    expect(status).toBe(0);
  });

  test.each(failedRuns)(
    "$why fails the run",
    ({ stages, reports, failed, stagesLine, closing }) => {
      const { lines, status } = summarize(stages, reports);
      expect(lines).toEqual([...failed, stagesLine, closing]);
      expect(lines.at(-1)).toMatch(closingLine);
      expect(status).toBe(1);
    },
  );
});
