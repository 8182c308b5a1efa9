"""Where the generated content goes."""
from pathlib import Path

PROJECT_ROOT = Path(__file__).resolve().parents[3]
CONTENT = PROJECT_ROOT / "Quillmoor" / "Content"
TEXTURES = CONTENT / "Textures"
FONTS = CONTENT / "Fonts"
AUDIO = CONTENT / "Audio"
# The desktop menu's icons are installed with the game but are not its content.
ICONS = PROJECT_ROOT / "packaging" / "icons"


def prepared(path):
    """Returns the path after creating its folder."""
    path.parent.mkdir(parents=True, exist_ok=True)
    return path
