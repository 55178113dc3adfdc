// What the Batch section's two fill tools hold between visits: the numbered run as typed, the
// header choice, and the last message of either tool.
import type { NumberedRunInput } from "./numbered-run";

export type FillTool = "run" | "file";

export interface BatchFillState {
  run: NumberedRunInput;
  skipHeader: boolean;
  /** The last result, shown under the tool that gave it. */
  message: { tool: FillTool; text: string; error: boolean; warning?: boolean } | null;
}

export const initialBatchFill: BatchFillState = {
  run: { topPattern: "Bin {n}", bottomPattern: "{n:03}", start: "1", end: "10", step: "1" },
  skipHeader: false,
  message: null,
};

export interface BatchFillProps {
  fill: BatchFillState;
  setFill: (change: (current: BatchFillState) => BatchFillState) => void;
  /** Replaces both row areas and shows the first new row. */
  setRows: (topRows: string, bottomRows: string) => void;
}
