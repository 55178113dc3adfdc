// The page's share of the start-up in the real program under Xvfb, from the page's own clock:
// navigation start -> interface script start -> first render built and drawn -> first paint
// -> that first page painted, with any further "lindra-" marks the page sets. Start-up as the
// user sees it, from exec to the finished preview on the screen, is startup-bench's
// (bench/README.md).
// From the repository root, with an optimised build:
//   LINDRA_BIN=build/<dir>/lindra npx vite-node bench/render/cold-start.ts [runs]
// or several builds, run interleaved (the order reversed every other round) for a fair comparison,
// each also as a ratio to the first named:
//   npx vite-node bench/render/cold-start.ts [runs] old=/tmp/lindra-old new=build/ci/lindra
import { startLindra } from "../../tests/e2e/rig/lindra";

const args = process.argv.slice(2);
const runs = Number(args.find((a) => /^\d+$/.test(a)) ?? 7);
// [name, binary]; no binary: LINDRA_BIN as it stands.
const named = args
  .filter((a) => a.includes("="))
  .map((a): [string, string | undefined] => [
    a.slice(0, a.indexOf("=")),
    a.slice(a.indexOf("=") + 1),
  ]);
const programs: [string, string | undefined][] =
  named.length > 0 ? named : [[process.env.LINDRA_BIN ?? "lindra", undefined]];
const median = (v: number[]) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// Per program: mark name -> one figure per run.
const figures = new Map<string, Map<string, number[]>>();
const add = (program: string, name: string, ms: number) => {
  const marks = figures.get(program) ?? new Map<string, number[]>();
  figures.set(program, marks);
  marks.set(name, [...(marks.get(name) ?? []), ms]);
};

async function measure(program: string, binary: string | undefined) {
  if (binary !== undefined) process.env.LINDRA_BIN = binary;
  const lindra = await startLindra();
  try {
    const marks = await lindra.session.executeAsync<[string, number][]>(
      `const paint = () => performance.getEntriesByName("first-contentful-paint")[0];
       const painted = () => performance.getEntriesByName("lindra-first-frame-painted")[0];
       // An older build sets no painted mark: a second after its first paint is enough.
       const done = () => paint() && (painted() || performance.now() - paint().startTime > 1000);
       for (let i = 0; i < 500 && !done(); i += 1) await new Promise((r) => setTimeout(r, 10));
       if (!paint()) throw new Error("no paint timing");
       const marks = performance.getEntriesByType("mark").filter((m) => m.name.startsWith("lindra-"))
         .map((m) => [m.name, m.startTime]);
       return [["first paint", paint().startTime], ...marks];`,
    );
    const at = new Map(marks);
    const start = at.get("lindra-script-start");
    add(program, "navigation start -> first paint", at.get("first paint")!);
    // The page's whole share: from navigation to its finished first frame on the window.
    const painted = at.get("lindra-first-frame-painted");
    if (painted !== undefined) add(program, "navigation start -> first frame painted", painted);
    if (start !== undefined) {
      add(program, "navigation start -> lindra-script-start", start);
      add(program, "script start -> first paint", at.get("first paint")! - start);
      for (const [name, t] of marks)
        if (name !== "lindra-script-start" && name !== "first paint")
          add(program, `script start -> ${name}`, t - start);
    }
    const shown = [...figures.get(program)!].map(([n, v]) => `${n} ${v.at(-1)!.toFixed(0)}`);
    process.stderr.write(`${program}: ${shown.join("; ")}\n`);
  } finally {
    await lindra.stop();
  }
}

for (let i = 0; i < runs; i++) {
  const order = i % 2 === 0 ? programs : [...programs].reverse();
  for (const [program, binary] of order) await measure(program, binary);
}
console.log(`Page start-up marks, medians of ${runs} cold runs each:`);
// Several builds: each mark also as a ratio to the first build's median (the reference).
const reference = figures.get(programs[0][0]);
for (const [program, marks] of figures) {
  console.log(program);
  for (const [name, values] of marks) {
    const base = reference?.get(name);
    const ratio =
      programs.length > 1 && base ? `  ${(median(values) / median(base)).toFixed(2)}x` : "";
    console.log(
      `  ${name.padEnd(46)} ${median(values).toFixed(1).padStart(8)} ms${ratio}   (${values.map((v) => v.toFixed(0)).join(", ")})`,
    );
  }
}
