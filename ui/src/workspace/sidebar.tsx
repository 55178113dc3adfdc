import { SECTIONS, type Section } from "./sections";

interface SidebarProps {
  active: Section;
  onSelect: (section: Section) => void;
}

export function Sidebar({ active, onSelect }: SidebarProps) {
  return (
    <aside class="sidebar">
      <div class="brand">
        <div class="brand-mark">LQ</div>
        <div>
          <div class="brand-title">Lindra</div>
          <div class="brand-subtitle">Brother QL-820</div>
        </div>
      </div>
      <nav class="side-nav">
        {SECTIONS.map((section) => (
          <button
            key={section}
            type="button"
            class={section === active ? "nav-item active" : "nav-item"}
            onClick={() => onSelect(section)}
          >
            <span class="nav-dot" />
            {section}
          </button>
        ))}
      </nav>
      <div class="sidebar-footer">Settings saved to config.properties</div>
    </aside>
  );
}
