// What the workspace benchmarks' scripts leave on the page they drive (serve-dist.mjs and each
// benchmark's `instrument`), for the benchmarks that read it back.
import type {} from "../../ui/src/bridge"; // window.hostBridge

declare global {
  /** One key of keystroke-bench.mjs, in ms from its keydown. */
  interface KeystrokeSample {
    toDrawn: number;
    toTaskEnd: number;
    redrew: boolean;
  }
  /** qr-check-bench.mjs: whether the check runs, its cost per run, keystroke → redraw in ms. */
  interface QrCheckBench {
    checkOn: boolean;
    checkMs: number[];
    samples: number[];
  }
  interface Window {
    /** When the label's last redraw ended (performance.now()). */
    labelDrawnAt: number;
    __keystrokeSamples: KeystrokeSample[];
    __bench: QrCheckBench;
  }
}
