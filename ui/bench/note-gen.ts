// Gives the benchmark driver the generated note of any size.
import { generatedNote } from './generated-note';

declare global {
  interface Window {
    generatedNote(bytes: number): string;
  }
}

window.generatedNote = generatedNote;
