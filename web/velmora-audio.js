// The page's sound output on the browser's audio thread: the game's mix arrives from the page in
// chunks of interleaved stereo samples and is played in order; when none is waiting, silence.
class VelmoraOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.at = 0;  // frames of the first chunk already played
    this.port.onmessage = (event) => this.chunks.push(event.data);
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    let i = 0;
    while (i < left.length && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      const n = Math.min(left.length - i, chunk.length / 2 - this.at);
      for (let k = 0; k < n; ++k) {
        left[i + k] = chunk[2 * (this.at + k)];
        right[i + k] = chunk[2 * (this.at + k) + 1];
      }
      i += n;
      this.at += n;
      if (2 * this.at >= chunk.length) {
        this.chunks.shift();
        this.at = 0;
      }
    }
    left.fill(0, i);
    if (right !== left) right.fill(0, i);
    return true;
  }
}

registerProcessor('velmora-output', VelmoraOutput);
