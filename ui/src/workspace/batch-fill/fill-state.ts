// What the Batch section's two fill tools hold between visits: the numbered run as typed, the
// header choice, and the last message of either tool.
import type { NumberedRunInput } from "./numbered-run";

export type FillTool = "run" | "file" | "paste";

/** Two row texts: the top and the bottom row area. */
export type RowTexts = readonly [unknown, unknown];

export interface BatchFillState {
  run: NumberedRunInput;
  skipHeader: boolean;
  /** The last result, shown under the tool that gave it. */
  message: { tool: FillTool; text: string; error: boolean; warning?: boolean } | null;
  /** The rows a fill replaced, offered back once while the areas still hold what it filled. */
  undo?: { previous: RowTexts; filled: RowTexts };
  /** The file last loaded and the rows it gave, so the header choice can apply to it afterwards. */
  file?: { file: File; filled: RowTexts };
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
  setRows: (topRows: unknown, bottomRows: unknown) => void;
  /** What the row areas hold now. */
  rows: RowTexts;
}

export const sameRowTexts = (a: RowTexts, b: RowTexts) => a[0] === b[0] && a[1] === b[1];
