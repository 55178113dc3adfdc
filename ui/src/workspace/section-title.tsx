export function SectionTitle({ title, description }: { title: string; description: string }) {
  return (
    <div class="section-title">
      <h2>{title}</h2>
      <p>{description}</p>
    </div>
  );
}
