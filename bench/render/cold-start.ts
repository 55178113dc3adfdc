// The page's share of the start-up in the real program under Xvfb, from the page's own clock:
// navigation start -> interface script start -> first render built and drawn -> first paint,
// with any further "lindra-" marks the page sets. Start-up as the user sees it, from exec to the
// finished preview on the screen, is startup-bench's (bench/README.md).
// From the repository root, with an optimised build:
//   LINDRA_BIN=build/<dir>/lindra npx vite-node bench/render/cold-start.ts [runs]
import { startLindra } from "../../tests/e2e/rig/lindra";

const runs = Number(process.argv[2] ?? 7);
const median = (v: number[]) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

const figures = new Map<string, number[]>();
const add = (name: string, ms: number) => figures.set(name, [...(figures.get(name) ?? []), ms]);

for (let i = 0; i < runs; i++) {
  const lindra = await startLindra();
  try {
    const marks = await lindra.session.executeAsync<[string, number][]>(
      `const paint = () => performance.getEntriesByName("first-contentful-paint")[0];
       for (let i = 0; i < 500 && !paint(); i += 1) await new Promise((r) => setTimeout(r, 10));
       if (!paint()) throw new Error("no paint timing");
       const marks = performance.getEntriesByType("mark").filter((m) => m.name.startsWith("lindra-"))
         .map((m) => [m.name, m.startTime]);
       return [["first paint", paint().startTime], ...marks];`,
    );
    const at = new Map(marks);
    const start = at.get("lindra-script-start");
    add("navigation start -> first paint", at.get("first paint")!);
    if (start !== undefined) {
      add("navigation start -> lindra-script-start", start);
      add("script start -> first paint", at.get("first paint")! - start);
      for (const [name, t] of marks)
        if (name !== "lindra-script-start" && name !== "first paint")
          add(`script start -> ${name}`, t - start);
    }
    process.stderr.write(
      `run ${i + 1}: ${[...figures].map(([n, v]) => `${n} ${v.at(-1)!.toFixed(0)}`).join("; ")}\n`,
    );
  } finally {
    await lindra.stop();
  }
}
console.log(`Page start-up marks of ${process.env.LINDRA_BIN}, medians of ${runs} cold runs:`);
for (const [name, values] of figures)
  console.log(
    `${name.padEnd(48)} ${median(values).toFixed(1).padStart(8)} ms   (${values.map((v) => v.toFixed(0)).join(", ")})`,
  );
