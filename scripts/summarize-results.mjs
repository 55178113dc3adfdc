// The test command's verdict (scripts/test.sh). Reads RESULTS_DIR/stages.tsv, one line per stage
// that ran: its name, its exit status and the reports in RESULTS_DIR holding its tests, all
// tab-separated. Adds up the tests of every report and prints, as the run's last lines:
//   failed: <where>: <what>           one line per failure counted below
//   stages: all N passed              or "stages: K failed (name, name)"
//   N passed, N failed                (", N skipped" when any were skipped), the very last line
// Reports by name: *.xml is CTest's JUnit or GoogleTest's XML, *.json Vitest's JSON, *.txt the
// fuzzing run's "PASS <target>" and "FAIL <target>" lines.
// "failed" counts failed tests, test files that failed outside their tests (an import error, a
// failing hook), and one for each failed stage that reported no failed test of its own. A stage
// fails when it exits non-zero, reports a failure, or leaves a report missing or unreadable. So
// "0 failed" means every stage passed, and the exit status is 1 otherwise.
// Usage: node summarize-results.mjs RESULTS_DIR
import { existsSync, readFileSync } from "node:fs";
import { basename, join } from "node:path";

/**
 * @typedef {{ passed: number, failed: number, skipped: number, failures: string[] }} Tally
 */

/** @param {string} text */
const unescapeXml = (text) =>
  text
    .replace(/&lt;/g, "<")
    .replace(/&gt;/g, ">")
    .replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'")
    .replace(/&amp;/g, "&");

/**
 * CTest's JUnit file has one <testsuite>, GoogleTest's file one per suite under <testsuites>,
 * whose own totals lack the skipped tests: the counts are the sum over every <testsuite>.
 * @param {string} path
 * @returns {Tally}
 */
function readXml(path) {
  const xml = readFileSync(path, "utf8");
  const tally = { passed: 0, failed: 0, skipped: 0, failures: /** @type {string[]} */ ([]) };
  const suites = [...xml.matchAll(/<testsuite\b[^>]*>/g)];
  if (suites.length === 0) throw new Error("no <testsuite> element");
  for (const [suite] of suites) {
    /** @param {string} name */
    const attr = (name) => Number(new RegExp(`\\b${name}="(\\d+)"`).exec(suite)?.[1] ?? 0);
    const bad = attr("failures") + attr("errors");
    const skip = attr("skipped") + attr("disabled");
    tally.passed += attr("tests") - bad - skip;
    tally.failed += bad;
    tally.skipped += skip;
  }
  for (const testcase of xml.matchAll(/<testcase\b([^>]*?)(?:\/>|>([\s\S]*?)<\/testcase>)/g)) {
    if (!/<(failure|error)\b/.test(testcase[2] ?? "")) continue;
    const name = unescapeXml(/\bname="([^"]*)"/.exec(testcase[1])?.[1] ?? "?");
    // GoogleTest names the suite in classname; CTest repeats the test's name there.
    const suite = unescapeXml(/\bclassname="([^"]*)"/.exec(testcase[1])?.[1] ?? name);
    tally.failures.push(`${basename(path)}: ${suite === name ? name : `${suite}.${name}`}`);
  }
  return tally;
}

/**
 * @param {string} path
 * @returns {Tally}
 */
function readVitest(path) {
  const report = JSON.parse(readFileSync(path, "utf8"));
  const tally = {
    passed: report.numPassedTests ?? 0,
    failed: report.numFailedTests ?? 0,
    skipped: (report.numPendingTests ?? 0) + (report.numTodoTests ?? 0),
    failures: /** @type {string[]} */ ([]),
  };
  for (const file of report.testResults ?? []) {
    const name = basename(String(file.name ?? "?"));
    /** @type {{ status?: string, fullName?: string, title?: string }[]} */
    const tests = file.assertionResults ?? [];
    for (const test of tests) {
      if (test.status === "failed") tally.failures.push(`${name}: ${test.fullName ?? test.title}`);
    }
    if (file.status === "failed" && !tests.some((test) => test.status === "failed")) {
      tally.failed += 1;
      tally.failures.push(`${name}: ${String(file.message || "failed").split("\n")[0]}`);
    }
  }
  return tally;
}

/**
 * @param {string} path
 * @returns {Tally}
 */
function readFuzz(path) {
  const tally = { passed: 0, failed: 0, skipped: 0, failures: /** @type {string[]} */ ([]) };
  for (const line of readFileSync(path, "utf8").split("\n")) {
    if (line.startsWith("PASS ")) tally.passed += 1;
    if (line.startsWith("FAIL ")) {
      tally.failed += 1;
      tally.failures.push(`fuzz: ${line.slice(5)}`);
    }
  }
  return tally;
}

/** @param {string} report */
function readerOf(report) {
  if (report.endsWith(".xml")) return readXml;
  if (report.endsWith(".json")) return readVitest;
  if (report.endsWith(".txt")) return readFuzz;
  throw new Error("not a known kind of report");
}

/**
 * @param {string} dir
 * @returns {{ name: string, status: string, reports: string[] }[]}
 */
function readStages(dir) {
  const path = join(dir, "stages.tsv");
  if (!existsSync(path)) return [];
  return readFileSync(path, "utf8")
    .split("\n")
    .filter((line) => line !== "")
    .map((line) => {
      const [name, status, ...reports] = line.split("\t");
      return { name, status: status ?? "?", reports: reports.filter((report) => report !== "") };
    });
}

const [dir] = process.argv.slice(2);
if (!dir) {
  console.error("usage: node summarize-results.mjs RESULTS_DIR");
  process.exit(2);
}
const total = { passed: 0, failed: 0, skipped: 0, failures: /** @type {string[]} */ ([]) };
/** @type {string[]} */
const failedStages = [];
const stages = readStages(dir);
if (stages.length === 0) {
  total.failed += 1;
  total.failures.push(`summary: no stage recorded in ${join(dir, "stages.tsv")}`);
}
for (const stage of stages) {
  /** Why the stage failed, apart from its failed tests. */
  const problems = stage.status === "0" ? [] : [`exited with status ${stage.status}`];
  let failedTests = 0;
  for (const report of stage.reports) {
    const path = join(dir, report);
    if (!existsSync(path)) {
      problems.push(`wrote no ${report}`);
      continue;
    }
    try {
      const tally = readerOf(report)(path);
      total.passed += tally.passed;
      total.skipped += tally.skipped;
      total.failed += tally.failed;
      total.failures.push(...tally.failures);
      failedTests += tally.failed;
    } catch (error) {
      problems.push(`could not read ${report}: ${error instanceof Error ? error.message : error}`);
    }
  }
  if (failedTests === 0 && problems.length > 0) {
    total.failed += 1;
    total.failures.push(`stage ${stage.name}: ${problems.join("; ")}`);
  }
  if (failedTests > 0 || problems.length > 0) failedStages.push(stage.name);
}

for (const failure of total.failures) console.log(`failed: ${failure}`);
if (stages.length === 0) console.log("stages: none ran");
else if (failedStages.length === 0) console.log(`stages: all ${stages.length} passed`);
else console.log(`stages: ${failedStages.length} failed (${failedStages.join(", ")})`);
const skipped = total.skipped ? `, ${total.skipped} skipped` : "";
console.log(`${total.passed} passed, ${total.failed} failed${skipped}`);
process.exit(total.failed > 0 ? 1 : 0);
