// Median time of encodeQrCode for texts of 10, 100 and 1000 characters (and the largest symbol).
// Run from the repository root: npx vite-node bench/qr/encode_bench.ts
// Prints the median wall-clock time per call and the process CPU time per call; on a shared,
// busy machine the CPU figure is the steadier one.
import { encodeQrCode } from "../../ui/src/render/qr/index";

function mixedText(length: number): string {
  const pattern = "PN-TBIN A1 shelf 12 / Schraube M4×20 (verzinkt) 0123456789 ";
  return pattern.repeat(Math.ceil(length / pattern.length)).slice(0, length);
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

/** Median wall time over `samples` batches, and mean CPU time, per call in microseconds. */
function measure(text: string, samples: number, batch: number): { wall: number; cpu: number } {
  // Warm-up long enough for the JIT to optimise the hot loops.
  for (const until = performance.now() + 300; performance.now() < until;) encodeQrCode(text);
  const times: number[] = [];
  const cpuStart = process.cpuUsage();
  for (let s = 0; s < samples; s++) {
    const start = performance.now();
    for (let i = 0; i < batch; i++) encodeQrCode(text);
    times.push(((performance.now() - start) * 1000) / batch);
  }
  const cpu = process.cpuUsage(cpuStart);
  return { wall: median(times), cpu: (cpu.user + cpu.system) / (samples * batch) };
}

const cases = [
  { label: "10 characters", text: "PN-TBIN A1" },
  { label: "100 characters", text: mixedText(100) },
  { label: "1000 characters", text: mixedText(1000) },
  { label: "2331 bytes", text: "x".repeat(2331) },
  { label: "11000 digits", text: "7".repeat(11000) }, // does not fit: the refusal's cost
];

for (const { label, text } of cases) {
  const symbol = encodeQrCode(text);
  const version = symbol ? `version ${symbol.version}, mask ${symbol.mask}` : "does not fit";
  const batch = text.length <= 100 ? 20 : 2;
  const { wall, cpu } = measure(text, 101, batch);
  console.log(
    `${label.padEnd(16)} ${version.padEnd(20)} median ${wall.toFixed(1).padStart(8)} µs` +
      `   cpu ${cpu.toFixed(1).padStart(8)} µs per call`,
  );
}
