import { render } from "preact";
import { useState } from "preact/hooks";
import { invokeCommand } from "./bridge";
import "./style.css";

// Placeholder page until the workspace lands: proves the bridge end to end.
function App() {
  const [status, setStatus] = useState("Ready");
  return (
    <main class="placeholder">
      <h1>Lindra</h1>
      <button
        onClick={() =>
          invokeCommand<string | null>("load_config").then(
            (text) => setStatus(text === null ? "No settings file" : "Loaded"),
            (error) => setStatus(String(error)),
          )
        }
      >
        Load settings
      </button>
      <p id="status">{status}</p>
    </main>
  );
}

render(<App />, document.getElementById("root")!);
