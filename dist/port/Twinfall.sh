#!/bin/bash
# shellcheck disable=SC2154 # directory, DEVICE_ARCH, GPTOKEYB, ...: control.txt's
# Twinfall for PortMaster: sets up the port manager's environment (its
# control folder, the pad's keys through gptokeyb, the port's own SDL 1.2,
# the save under the port's conf/) and hands over to the game's own launcher,
# twinfall/twinfall, which makes the play folder and starts the game there.

XDG_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}

if [ -d "/opt/system/Tools/PortMaster/" ]; then
  controlfolder="/opt/system/Tools/PortMaster"
elif [ -d "/opt/tools/PortMaster/" ]; then
  controlfolder="/opt/tools/PortMaster"
elif [ -d "$XDG_DATA_HOME/PortMaster/" ]; then
  controlfolder="$XDG_DATA_HOME/PortMaster"
else
  controlfolder="/roms/ports/PortMaster"
fi

# shellcheck source=/dev/null # the device's own files
source "$controlfolder/control.txt"
# shellcheck source=/dev/null
[ -f "$controlfolder/mod_${CFW_NAME}.txt" ] && source "$controlfolder/mod_${CFW_NAME}.txt"
get_controls

GAMEDIR="/$directory/ports/twinfall"
cd "$GAMEDIR" || exit 2
: >"$GAMEDIR/log.txt" && exec > >(tee "$GAMEDIR/log.txt") 2>&1

# The save, the records and the settings stay in the port's own folder.
export XDG_DATA_HOME="$GAMEDIR/conf"
export LD_LIBRARY_PATH="$GAMEDIR/libs.${DEVICE_ARCH}:$LD_LIBRARY_PATH"
export SDL_GAMECONTROLLERCONFIG="$sdl_controllerconfig"
# The SDL2-based SDL 1.2 scales the 320x240 picture to the screen, keeping
# its shape, with sharp pixels: 2x on 640x480. Flips must not wait for the
# display: the game paces its animations by its own delays.
export SDL12COMPAT_SCALE_METHOD=nearest
export SDL12COMPAT_SYNC_TO_VBLANK=0

# The pad reaches the game as keys, through gptokeyb and twinfall.gptk.
$GPTOKEYB "twinfall.${DEVICE_ARCH}" -c "$GAMEDIR/twinfall.gptk" &
pm_platform_helper "$GAMEDIR/twinfall.${DEVICE_ARCH}"

# FAT and exFAT cards, common on muOS and Knulli, hold no symbolic links, and
# the game's launcher links the shipped images and stages into the play
# folder. On such a card they are copied there instead, afresh at every start
# so that an updated port reaches them; the launcher keeps the files it finds.
play_dir="$XDG_DATA_HOME/twinfall"
mkdir -p "$play_dir/data"
rm -f "$play_dir/.link-test"
if ! ln -s . "$play_dir/.link-test" 2>/dev/null; then
  cp "$GAMEDIR"/data/*.bmp "$play_dir/data/"
  rm -rf "$play_dir/stage"
  cp -R "$GAMEDIR/stage" "$play_dir/stage"
fi
rm -f "$play_dir/.link-test"

# The game also reads joystick 0 itself. Left visible, the pad would act
# twice (as gptokeyb's key and as its own button, numbered as the device
# pleases), so the game alone is told to ignore every game controller but a
# device that does not exist: SDL 2 then leaves the pad, which the device's
# mapping above makes a game controller, out of its joysticks. gptokeyb,
# started above, still sees it. For the same reason the game's SDL 2 needs
# no udev to find joysticks: older SDL 2s (Debian 11's 2.0.14 among them; SDL's
# issue 6548) crash on the way out when they could not reach udev, as on a
# system without the udev daemon, and SDL_JOYSTICK_DISABLE_UDEV keeps them
# from trying. TWINFALL_CLASSIC_SDL keeps
# the game's launcher from putting an SDL2-based SDL 1.2 of the system,
# should there be one, before the port's own on the library path.
# TWINFALL_CONTROLS has the launcher's default settings name the pad's
# buttons in the game's texts, as the game folder's images do.
SDL_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT=0x0000/0x0000 SDL_JOYSTICK_DISABLE_UDEV=1 TWINFALL_CLASSIC_SDL=1 \
  TWINFALL_CONTROLS=pad \
  TWINFALL_DATA="$GAMEDIR" TWINFALL_GAME="$GAMEDIR/twinfall.${DEVICE_ARCH}" \
  TWINFALL_PLAY_DIR="$play_dir" "$GAMEDIR/twinfall"

pm_finish
