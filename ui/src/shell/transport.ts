export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  multiple?: boolean;
  directory?: boolean;
  filters?: DialogFilter[];
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

export type EventHandler = (payload: unknown) => void;

// What a host offers the page. Methods may fail with anything; the bridge turns failures into strings.
export interface Transport {
  readonly label: string;
  readonly platform: string;
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: EventHandler): () => void;
  convertFileSrc(path: string): string;
  openDialog(options: OpenDialogOptions): Promise<string | string[] | null>;
  saveDialog(options: SaveDialogOptions): Promise<string | null>;
  openUrl(url: string): Promise<void>;
  /** Labels of every open window of the application, this one included. */
  windowLabels(): Promise<string[]>;
}
