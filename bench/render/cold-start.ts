// Cold start of the real program under Xvfb: process start to the first painted page, the page's
// share (navigation start to first paint), and the interface script's first render, with any
// further "lindra-" marks the page sets. From the repository root, with an optimised build:
//   LINDRA_BIN=build/<dir>/lindra npx vite-node bench/render/cold-start.ts [runs]
import { readdirSync, readFileSync, readlinkSync } from "node:fs";
import { join } from "node:path";

import { startLindra } from "../../tests/e2e/rig/lindra";

const runs = Number(process.argv[2] ?? 7);
const median = (v: number[]) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

/** Start time (ms since the epoch, 10 ms resolution) of the process running `binary`. */
function startedAt(binary: string): number {
  const bootSeconds = Number(readFileSync("/proc/stat", "utf8").match(/^btime (\d+)$/m)![1]);
  for (const pid of readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      if (readlinkSync(`/proc/${pid}/exe`) !== binary) continue;
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      return bootSeconds * 1000 + Number(fields[19]) * 10;
    } catch {
      // a process that ended or is not ours
    }
  }
  throw new Error("running lindra not found");
}

const figures = new Map<string, number[]>();
const add = (name: string, ms: number) => figures.set(name, [...(figures.get(name) ?? []), ms]);

for (let i = 0; i < runs; i++) {
  const lindra = await startLindra();
  try {
    const started = startedAt(join(lindra.dirs.bin, "lindra"));
    const [origin, marks] = await lindra.session.executeAsync<[number, [string, number][]]>(
      `const paint = () => performance.getEntriesByName("first-contentful-paint")[0];
       for (let i = 0; i < 500 && !paint(); i += 1) await new Promise((r) => setTimeout(r, 10));
       if (!paint()) throw new Error("no paint timing");
       const marks = performance.getEntriesByType("mark").filter((m) => m.name.startsWith("lindra-"))
         .map((m) => [m.name, m.startTime]);
       return [performance.timeOrigin, [["first paint", paint().startTime], ...marks]];`,
    );
    const at = new Map(marks);
    const paint = at.get("first paint")!;
    add("process start -> first paint", origin + paint - started);
    add("page navigation -> first paint", paint);
    const start = at.get("lindra-script-start");
    for (const [name, t] of marks)
      if (name !== "lindra-script-start" && start !== undefined && name !== "first paint")
        add(`script start -> ${name}`, t - start);
    process.stderr.write(
      `run ${i + 1}: ${[...figures].map(([n, v]) => `${n} ${v.at(-1)!.toFixed(0)}`).join("; ")}\n`,
    );
  } finally {
    await lindra.stop();
  }
}
console.log(`Cold start of ${process.env.LINDRA_BIN}, medians of ${runs} runs:`);
for (const [name, values] of figures)
  console.log(
    `${name.padEnd(48)} ${median(values).toFixed(1).padStart(8)} ms   (${values.map((v) => v.toFixed(0)).join(", ")})`,
  );
