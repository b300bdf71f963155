"""Pictures of the whole screen, taken from outside the program (ImageMagick's `import`)."""

import os
import subprocess


class Pictures:
    """Saves `<folder>/<name>.png`; the folder is made afresh by the walk."""

    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)

    def take(self, name):
        path = os.path.join(self.folder, f"{name}.png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["import", "-window", "root", path], check=True, timeout=60)
        print(f"picture {name}: {path}", flush=True)
        return path
