// A question the page asks before it does something that costs tape or drops rows: a modal dialog
// whose Esc key and Cancel button both answer no.
import { useLayoutEffect, useRef, useState } from "preact/hooks";
import "./notices.css";

export interface Question {
  title: string;
  /** One or more sentences, each shown as a line. */
  lines: string[];
  /** The caption of the button that answers yes. */
  confirm: string;
}

interface Asked extends Question {
  answer: (yes: boolean) => void;
}

/** Asks one question at a time; `ask` gives whether the user said yes. */
export function useConfirm() {
  const [asked, setAsked] = useState<Asked | null>(null);
  const ask = (question: Question) =>
    new Promise<boolean>((resolve) => {
      setAsked({
        ...question,
        answer: (yes) => {
          setAsked(null);
          resolve(yes);
        },
      });
    });
  const dialog = asked && <ConfirmDialog {...asked} />;
  return { ask, dialog };
}

function ConfirmDialog({ title, lines, confirm, answer }: Asked) {
  const ref = useRef<HTMLDialogElement>(null);
  useLayoutEffect(() => {
    const dialog = ref.current;
    if (dialog && !dialog.open) dialog.showModal();
  }, []);
  return (
    <dialog
      ref={ref}
      class="confirm-dialog"
      aria-labelledby="confirm-title"
      onCancel={(event) => {
        // Esc: the dialog answers no itself rather than closing behind the page's back.
        event.preventDefault();
        answer(false);
      }}
    >
      <h2 id="confirm-title">{title}</h2>
      {lines.map((line, i) => (
        <p key={i}>{line}</p>
      ))}
      <div class="confirm-actions">
        <button type="button" autofocus onClick={() => answer(false)}>
          Cancel
        </button>
        <button type="button" class="primary" onClick={() => answer(true)}>
          {confirm}
        </button>
      </div>
    </dialog>
  );
}
