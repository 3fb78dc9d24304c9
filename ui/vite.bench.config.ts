import path from 'node:path';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';

// The interface benchmarks' pages, built apart from the application.
export default defineConfig({
  base: './',
  root: path.join(import.meta.dirname, 'bench'),
  plugins: [react()],
  build: {
    outDir: path.join(import.meta.dirname, '..', 'build', 'ui-bench'),
    emptyOutDir: true,
    rollupOptions: {
      input: ['sidebar.html', 'editor.html', 'pdf.html', 'reference.html', 'note-gen.html'].map((page) => path.join(import.meta.dirname, 'bench', page)),
    },
  },
});
