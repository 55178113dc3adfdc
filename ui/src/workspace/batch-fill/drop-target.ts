// Lets a spreadsheet file be dropped anywhere on the Batch section.
import { useState } from "preact/hooks";
import { fillFromFile } from "./batch-fill";
import type { BatchFillProps } from "./fill-state";

const carriesFiles = (event: DragEvent) => event.dataTransfer?.types.includes("Files") === true;

/**
 * Keeps a file dropped outside the Batch section from replacing the page: the web view would
 * otherwise open it in the program's window. Gives the function that removes the guard.
 */
export function guardPageFromFileDrops(target: Window = window): () => void {
  const refuse = (event: DragEvent) => {
    // The Batch section has taken the file already.
    if (event.defaultPrevented || !carriesFiles(event)) return;
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = "none";
  };
  target.addEventListener("dragover", refuse);
  target.addEventListener("drop", refuse);
  return () => {
    target.removeEventListener("dragover", refuse);
    target.removeEventListener("drop", refuse);
  };
}

/** Event handlers for the section, and whether a file is being dragged over it. */
export function useRowsFileDrop(props: BatchFillProps) {
  const [over, setOver] = useState(false);
  return {
    over,
    handlers: {
      onDragOver: (event: DragEvent) => {
        if (!carriesFiles(event)) return;
        // Without this the web view would open the file in place of the page.
        event.preventDefault();
        if (event.dataTransfer) event.dataTransfer.dropEffect = "copy";
        setOver(true);
      },
      onDragLeave: (event: DragEvent) => {
        const into = event.relatedTarget as Node | null;
        if (!into || !(event.currentTarget as Node).contains(into)) setOver(false);
      },
      onDrop: (event: DragEvent) => {
        if (!carriesFiles(event)) return;
        event.preventDefault();
        setOver(false);
        const file = event.dataTransfer?.files[0];
        if (file) void fillFromFile(props, file);
      },
    },
  };
}
