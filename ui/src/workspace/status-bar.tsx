// The one status line: a live region that screen readers announce, and a failure stands out.
import { isFailure } from "./status-kind";

export function StatusBar({ status }: { status: string }) {
  const failed = isFailure(status);
  return (
    <footer
      class={failed ? "status-bar failed" : "status-bar"}
      title={status}
      role={failed ? "alert" : "status"}
      aria-live={failed ? "assertive" : "polite"}
    >
      {status}
    </footer>
  );
}
