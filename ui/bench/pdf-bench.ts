// The PDF export's staging of a one-mebibyte note, for the driver to time before it prints the
// page; the reference prints the staged document saved as a static page.
import { preparePdfDocument } from '../src/render';
import '../src/styles/index.css';
import { generatedNote } from './generated-note';

declare global {
  interface Window {
    benchNote: string;
    stageNote(): Promise<number>;
  }
}

window.benchNote = generatedNote();
window.stageNote = async () => {
  const start = performance.now();
  await preparePdfDocument(window.benchNote, 'bench/note', null);
  return performance.now() - start;
};
