// Lets a spreadsheet file be dropped anywhere on the Batch section.
import { useState } from "preact/hooks";
import { fillFromFile } from "./BatchFill";
import type { BatchFillProps } from "./fillState";

const carriesFiles = (event: DragEvent) => event.dataTransfer?.types.includes("Files") === true;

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
