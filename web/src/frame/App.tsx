// Application root. The frame issue fills this with the store, start-up flow and layout.
export default function App() {
  return <div data-testid="app-root" style={{ height: '100%' }} />;
}
