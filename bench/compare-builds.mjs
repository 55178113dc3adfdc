// Runs one Google Benchmark executable from several builds interleaved (the order reversed every
// other round) and prints each build's median time per benchmark and its ratio to the first build.
// Usage: node bench/compare-builds.mjs [--rounds N] [--filter REGEX] NAME=EXECUTABLE NAME=EXECUTABLE...
import { execFileSync } from "node:child_process";

const args = process.argv.slice(2);
let rounds = 8;
/** @type {string | undefined} */
let filter;
/** @type {{ name: string, path: string }[]} */
const builds = [];
for (let i = 0; i < args.length; i += 1) {
  if (args[i] === "--rounds") rounds = Number(args[(i += 1)]);
  else if (args[i] === "--filter") filter = args[(i += 1)];
  else {
    const at = args[i].indexOf("=");
    if (at <= 0) throw new Error(`expected NAME=EXECUTABLE, not ${args[i]}`);
    builds.push({ name: args[i].slice(0, at), path: args[i].slice(at + 1) });
  }
}
if (builds.length < 2 || !(rounds > 0)) {
  console.error(
    "usage: node bench/compare-builds.mjs [--rounds N] [--filter REGEX] NAME=EXE NAME=EXE...",
  );
  process.exit(2);
}

/**
 * One run of a build: milliseconds per iteration for each benchmark.
 * @param {{ name: string, path: string }} build
 * @returns {Record<string, number>}
 */
function runOnce(build) {
  const flags = ["--benchmark_format=json"];
  if (filter) flags.push(`--benchmark_filter=${filter}`);
  const report = JSON.parse(
    execFileSync(build.path, flags, { encoding: "utf8", stdio: ["ignore", "pipe", "inherit"] }),
  );
  /** @type {Record<string, number>} */
  const toMs = { ns: 1e-6, us: 1e-3, ms: 1, s: 1000 };
  return Object.fromEntries(
    report.benchmarks.map(
      (/** @type {{ name: string, real_time: number, time_unit: string }} */ b) => [
        b.name,
        b.real_time * toMs[b.time_unit],
      ],
    ),
  );
}

/** @param {number[]} values */
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

/** @type {Map<string, Record<string, number>[]>} */
const times = new Map(builds.map((b) => [b.name, []]));
/** @param {string} name */
const runsOf = (name) => /** @type {Record<string, number>[]} */ (times.get(name));
for (let round = 0; round < rounds; round += 1) {
  const order = round % 2 === 0 ? builds : [...builds].reverse();
  for (const build of order) runsOf(build.name).push(runOnce(build));
}

const reference = builds[0].name;
for (const benchmark of Object.keys(runsOf(reference)[0])) {
  console.log(`${benchmark} (${rounds} rounds, interleaved; ms per iteration)`);
  const referenceRuns = runsOf(reference).map((run) => run[benchmark]);
  for (const build of builds) {
    const runs = runsOf(build.name).map((run) => run[benchmark]);
    const perRound = runs.map((ms, i) => ms / referenceRuns[i]);
    console.log(
      `  ${build.name.padEnd(10)} median ${median(runs).toFixed(2)} (min ${Math.min(...runs).toFixed(2)}, ` +
        `max ${Math.max(...runs).toFixed(2)})  ratio to ${reference}: ${(median(runs) / median(referenceRuns)).toFixed(3)}` +
        ` (median per round ${median(perRound).toFixed(3)})`,
    );
  }
}
console.log(`load average: ${execFileSync("cat", ["/proc/loadavg"], { encoding: "utf8" }).trim()}`);
