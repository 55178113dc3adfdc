// Adds up the test counts of every runner and prints one closing line:
// "N passed, N failed" (", N skipped" when any were skipped).
// Usage: node summarize-results.mjs RESULTS_DIR [FAILED_STAGE...]
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";

const [dir, ...failedStages] = process.argv.slice(2);
let passed = 0;
let failed = 0;
let skipped = 0;
/** Names of the failed tests, printed above the closing line so a run's tail says what failed. */
/** @type {string[]} */
const failures = [];

/**
 * Totals from the first `<tag ...>` of an XML report: CTest's JUnit file carries them on its
 * <testsuite>, GoogleTest's own file on its <testsuites> root.
 * @param {string} path
 * @param {string} tag
 */
function readXmlTotals(path, tag) {
  const xml = readFileSync(path, "utf8");
  const element = new RegExp(`<${tag}\\b[^>]*>`).exec(xml);
  if (!element) return;
  /** @param {string} name */
  const attr = (name) => Number(new RegExp(`\\b${name}="(\\d+)"`).exec(element[0])?.[1] ?? 0);
  const bad = attr("failures") + attr("errors");
  const skip = attr("skipped") + attr("disabled");
  passed += attr("tests") - bad - skip;
  failed += bad;
  skipped += skip;
  for (const testcase of xml.matchAll(/<testcase\b([^>]*?)(?:\/>|>([\s\S]*?)<\/testcase>)/g)) {
    if (!/<(failure|error)\b/.test(testcase[2] ?? "")) continue;
    const name = /\bname="([^"]*)"/.exec(testcase[1])?.[1] ?? "?";
    const suite = /\bclassname="([^"]*)"/.exec(testcase[1])?.[1];
    failures.push(`${path.split("/").pop()}: ${suite ? `${suite}.` : ""}${name}`);
  }
}

/** @param {string} path */
const readJunit = (path) => readXmlTotals(path, "testsuite");
/** @param {string} path */
const readGtest = (path) => readXmlTotals(path, "testsuites");

/** @param {string} path */
function readVitest(path) {
  const report = JSON.parse(readFileSync(path, "utf8"));
  passed += report.numPassedTests ?? 0;
  failed += report.numFailedTests ?? 0;
  skipped += (report.numPendingTests ?? 0) + (report.numTodoTests ?? 0);
  for (const file of report.testResults ?? []) {
    const name = String(file.name ?? "")
      .split("/")
      .pop();
    for (const test of file.assertionResults ?? []) {
      if (test.status === "failed") failures.push(`${name}: ${test.fullName ?? test.title}`);
    }
    // A file that failed before any test ran (an import or hook error).
    if (
      file.status === "failed" &&
      !(file.assertionResults ?? []).some(
        (/** @type {{ status: string }} */ t) => t.status === "failed",
      )
    ) {
      failures.push(`${name}: ${String(file.message ?? "failed").split("\n")[0]}`);
    }
  }
}

/** @param {string} path */
function readFuzz(path) {
  for (const line of readFileSync(path, "utf8").split("\n")) {
    if (line.startsWith("PASS ")) passed += 1;
    if (line.startsWith("FAIL ")) {
      failed += 1;
      failures.push(`fuzz: ${line.slice(5)}`);
    }
  }
}

const readers = /** @type {const} */ ([
  ["ctest.xml", readJunit],
  // Windows: the host suite's cases under Wine, and the missing-runtime test.
  ["gtest-windows.xml", readGtest],
  ["missing-runtime.xml", readJunit],
  ["vitest-unit.json", readVitest],
  ["vitest-browser.json", readVitest],
  ["vitest-e2e.json", readVitest],
  ["fuzz.txt", readFuzz],
]);
for (const [file, read] of readers) {
  const path = join(dir, file);
  if (existsSync(path)) {
    try {
      read(path);
    } catch (error) {
      console.log(`could not read ${file}: ${error instanceof Error ? error.message : error}`);
      failed += 1;
    }
  }
}
// A stage that failed without reporting a failed test (a crash, a build
// error) still counts as one failure.
for (const failure of failures) console.log(`failed: ${failure}`);
for (const stage of failedStages) {
  console.log(`stage failed: ${stage}`);
}
if (failedStages.length > 0 && failed === 0) failed = failedStages.length;
console.log(`${passed} passed, ${failed} failed${skipped ? `, ${skipped} skipped` : ""}`);
process.exit(failed > 0 || failedStages.length > 0 ? 1 : 0);
