#!/usr/bin/env python3
"""Writes the game scene's UI prefabs (content/prefabs/ui/GameCanvas.json and ScreenFadeCanvas.json): the canvas
with its six screens laid out for portrait phones in the 1080 x 1920 reference space, and the fade cover.
Edit the layout here and re-run; the JSON files are generated."""
import json
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "prefabs", "ui")

WHITE = [1, 1, 1, 1]
DIM = [0.02, 0.03, 0.09, 0.62]
PANEL = [0.1, 0.12, 0.23, 0.95]
GREEN = [0.13, 0.62, 0.3, 1]
ORANGE = [1, 0.71, 0.16, 1]
RED = [0.96, 0.36, 0.33, 1]
SECONDARY = [0.27, 0.31, 0.52, 1]
TRACK = [0.33, 0.36, 0.46, 1]
DARK_TEXT = [0.1, 0.11, 0.2, 1]
SHADOW = [0, 0, 0, 0.4]

MIDDLE_LEFT, MIDDLE_CENTER, MIDDLE_RIGHT = 3, 4, 5
SLICED, FILLED = 1, 3


class Ids:
    next_id = 1

    @classmethod
    def take(cls):
        cls.next_id += 1
        return cls.next_id


def ref(component):
    if "id" not in component:
        component["id"] = Ids.take()
    return {"ref": component["id"]}


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill_rect(inset=0):
    return rect((0, 0), (1, 1), (0, 0), (-2 * inset, -2 * inset))


def obj(name, rect_component, *components, children=(), active=True):
    o = {"name": name, "layer": 5}
    if not active:
        o["active"] = False
    o["components"] = [rect_component] + [c for c in components if c]
    if children:
        o["children"] = list(children)
    return o


def image(color, sprite=None, raycast=False, image_type=None, **extra):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = {"asset": "UiSprite_" + sprite}
        if image_type is None and sprite == "RoundedRect":
            image_type = SLICED
    if image_type is not None:
        c["imageType"] = image_type
    c.update(extra)
    return c


def text(value, size, color=WHITE, align=MIDDLE_CENTER, bold=True):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
            "fontStyle": 1 if bold else 0, "raycastTarget": False, "horizontalOverflow": 1}


def label(name, value, size, rect_component, color=WHITE, align=MIDDLE_CENTER, bold=True, shadow=False):
    """A text; with `shadow` a darker copy sits behind it, a few units down and right."""
    t = text(value, size, color, align, bold)
    if not shadow:
        return obj(name, rect_component, t), t
    shadow_rect = rect((0, 0), (1, 1), (size * 0.03, -size * 0.05), (0, 0))
    holder = obj(name, rect_component, children=[
        obj("Shadow", shadow_rect, text(value, size, SHADOW, align, bold)),
        obj("Text", fill_rect(), t)])
    return holder, t


def calls(target, method, **argument):
    entry = {"target": ref(target), "method": method}
    entry.update(argument)
    return [entry]


def button(target, method, graphic, **argument):
    return {"type": "Button", "targetGraphic": ref(graphic), "onClick": calls(target, method, **argument)}


def text_button(name, caption, target, method, pos, size, color, caption_size, anchor=(0.5, 0.5),
                caption_color=WHITE):
    background = image(color, "RoundedRect", raycast=True)
    return obj(name, rect(anchor, anchor, pos, size), background, button(target, method, background),
               children=[label("Caption", caption, caption_size, fill_rect(), caption_color, shadow=False)[0]])


def screen_audio(screen_type):
    """A screen's open sound and mixer snapshot: pausing softens the music, the HUD brings it back."""
    snapshots = {1: ("RunMix", 0.3), 5: ("PausedMix", 0.3)}
    if screen_type not in snapshots:
        return None
    name, seconds = snapshots[screen_type]
    return {"openSnapshot": {"asset": "GameMixer", "sub": name}, "snapshotTime": seconds}


def screen(name, screen_type, component_type, fields, children):
    group = {"type": "CanvasGroup", "alpha": 0}
    component = {"type": component_type, "screenType": screen_type, "canvasGroup": ref(group)}
    if screen_audio(screen_type):
        component["audio"] = screen_audio(screen_type)
    component.update(fields)
    return obj(name, fill_rect(), group, component, children=children), component


def dim(alpha=None):
    color = list(DIM)
    if alpha is not None:
        color[3] = alpha
    return obj("Dim", fill_rect(), image(color, raycast=True))


# Every control is at least this tall (and wide) in canvas units: in a landscape window the canvas fits its
# height, 1920 units to the window's, and 160 units stay a finger's size (44 px) down to 530 px tall windows.
ROW_HEIGHT = 160


def switch_row(name, caption, pos, content, method):
    """A settings row: the caption and a switch whose green 'on' overlay is the setting's icon."""
    row_background = image([1, 1, 1, 0.07], "RoundedRect", raycast=True)
    on_icon = image(GREEN, "RoundedRect")
    switch = obj("Switch", rect((1, 0.5), (1, 0.5), (-150, 0), (200, 100)), image(TRACK, "RoundedRect"), children=[
        obj("KnobOff", rect((0.5, 0.5), (0.5, 0.5), (-50, 0), (84, 84)), image([0.8, 0.82, 0.88, 1], "Circle")),
        obj("On", fill_rect(), on_icon, children=[
            obj("KnobOn", rect((0.5, 0.5), (0.5, 0.5), (50, 0), (84, 84)), image(WHITE, "Circle"))])])
    row = obj(name, rect((0.5, 1), (0.5, 1), pos, (760, ROW_HEIGHT), (0.5, 1)), row_background,
              button(content, method, row_background), children=[
                  label("Caption", caption, 66, rect((0, 0.5), (0, 0.5), (60, 0), (460, 120), (0, 0.5)),
                        align=MIDDLE_LEFT)[0],
                  switch])
    return row, on_icon


def settings_block(pos):
    content = {"type": "SettingsContent"}
    rows = []
    icons = {}
    for i, (key, caption, method) in enumerate([("sound", "Sound", "ToggleSound"), ("music", "Music", "ToggleMusic"),
                                                 ("vibration", "Vibration", "ToggleVibration")]):
        row, icon = switch_row(caption + "Row", caption, (0, -i * 175), content, method)
        rows.append(row)
        icons[key] = (icon, row)
    content["soundEnabledIcon"] = ref(icons["sound"][0])
    content["musicEnabledIcon"] = ref(icons["music"][0])
    content["vibrationEnabledIcon"] = ref(icons["vibration"][0])
    content["vibrationButton"] = ref(icons["vibration"][1]["components"][2])
    return obj("SettingsContent", rect((0.5, 0.5), (0.5, 0.5), pos, (760, 350 + ROW_HEIGHT), (0.5, 1)), content,
               children=rows)


def gem_counter(name, anchor, pos, counter_type):
    """A gem counter: the coin sprite inline in its text, on a dark pill."""
    value = text("0", 64, WHITE, MIDDLE_CENTER)
    counter = {"type": "CurrencyCounter", "counterType": counter_type, "text": ref(value), "visibleOnAwake": True}
    holder = obj(name, rect(anchor, anchor, pos, (290, 110)), image([0.05, 0.06, 0.14, 0.55], "RoundedRect"),
                 counter, children=[obj("Count", fill_rect(10), value)])
    return holder, value


def main_menu():
    screen_obj, component = screen("MainMenuScreen", 0, "MainMenuScreen", {}, [])
    title, _ = label("Title", "SKYSTILT", 170, rect((0.5, 1), (0.5, 1), (0, -360), (1040, 220)), shadow=True)
    # As wide as its backdrop, less a margin: "Niveau 12" shrinks to fit rather than running past the pill.
    level, level_text = label("Level", "Level 1", 92, rect((0.5, 1), (0.5, 1), (0, -560), (500, 120)), ORANGE,
                              shadow=False)
    settings_bg = image(SECONDARY, "Circle", raycast=True)
    settings = obj("SettingsButton", rect((0, 1), (0, 1), (125, -125), (160, 160)), settings_bg,
                   button(component, "SettingsButton", settings_bg), children=[
                       obj("Icon", rect(size=(96, 96)), image(WHITE, "Gear"))])
    play = text_button("PlayButton", "PLAY", component, "PlayButton", (0, 545), (680, 200), GREEN, 120,
                       anchor=(0.5, 0))
    hint = obj("Hint", rect((0.5, 0), (0.5, 0), (0, 330), (900, 100)), image([0.05, 0.06, 0.14, 0.5], "RoundedRect"),
               children=[label("Text", "Tap to vault, hold to glide", 48, rect((0, 0), (1, 1), (0, 0), (-60, 0)),
                               [1, 1, 1, 0.92],
                               bold=False)[0]])
    gems, _ = gem_counter("GemTotal", (1, 1), (-185, -125), 1)
    component["levelText"] = ref(level_text)
    screen_obj["children"] = [title, level, settings, gems, play, hint]
    return screen_obj


def in_game():
    screen_obj, component = screen("GamePlayScreen", 1, "InGameScreen", {}, [])
    pause_bg = image(SECONDARY + [], "Circle", raycast=True)
    pause_bg["color"] = [0.27, 0.31, 0.52, 0.9]
    pause = obj("PauseButton", rect((0, 1), (0, 1), (115, -135), (160, 160)), pause_bg,
                button(component, "PauseButton", pause_bg), children=[
                    obj("BarLeft", rect(pos=(-17, 0), size=(22, 62)), image(WHITE)),
                    obj("BarRight", rect(pos=(17, 0), size=(22, 62)), image(WHITE))])
    fill = image(ORANGE, None, image_type=FILLED, fillMethod=0, fillOrigin=0, fillAmount=0)
    current_text = text("1", 60, DARK_TEXT)
    next_text = text("2", 60, DARK_TEXT)
    progress = obj("Progress", rect((0.5, 1), (0.5, 1), (0, -300), (700, 130)), children=[
        obj("Track", rect(size=(520, 50)), image([0.05, 0.06, 0.14, 0.6], "RoundedRect"), children=[
            obj("Fill", fill_rect(9), fill)]),
        obj("Current", rect(pos=(-300, 0), size=(124, 124)), image(ORANGE, "Circle"), children=[
            obj("Number", fill_rect(), current_text)]),
        obj("Next", rect(pos=(300, 0), size=(124, 124)), image([1, 1, 1, 0.92], "Circle"), children=[
            obj("Number", fill_rect(), next_text)])])
    gems, _ = gem_counter("GemCount", (1, 1), (-185, -135), 0)
    component.update({"progressBarFill": ref(fill), "currentLevelText": ref(current_text),
                      "nextlevelText": ref(next_text)})
    screen_obj["children"] = [pause, progress, gems, onboarding_prompt()]
    return screen_obj


def onboarding_prompt():
    """The onboarding prompt of the run: a hand over the lower screen with one line above it, hidden until the
    OnboardingPrompts component brings it up."""
    skin = [1.0, 0.86, 0.72, 1]
    hand = obj("Hand", rect(pos=(0, -120), size=(200, 260)), children=[
        obj("Finger", rect(pos=(-10, 60), size=(62, 150)), image(skin, "RoundedRect")),
        obj("Palm", rect(pos=(0, -40), size=(170, 150)), image(skin, "Circle")),
        obj("Thumb", rect(pos=(-80, -10), size=(54, 96)), image(skin, "RoundedRect")),
        obj("Tap", rect(pos=(-10, 150), size=(110, 110)), image([1, 1, 1, 0.55], "Circle"))])
    # The caption fits inside its backdrop: longer translations shrink instead of running past its ends.
    caption, caption_text = label("Caption", "Tap to vault", 88, rect(pos=(0, 170), size=(760, 140)),
                                  shadow=False)
    backdrop = obj("Backdrop", rect(pos=(0, 170), size=(820, 150)), image([0.05, 0.06, 0.14, 0.55], "RoundedRect"))
    # Low on the screen, under the runner's feet, so the runner and what comes at it stay in sight.
    holder = obj("Prompt", rect((0.5, 0), (0.5, 0), (0, 310), (1000, 600)), children=[backdrop, caption, hand],
                 active=False)
    holder_id = Ids.take()
    holder["id"] = holder_id
    hand_rect = hand["components"][0]
    component = {"type": "OnboardingPrompts", "prompt": {"ref": holder_id}, "hand": ref(hand_rect),
                 "caption": ref(caption_text)}
    return obj("Onboarding", fill_rect(), component, children=[holder])


def panel(name, size, pos=(0, 0), children=()):
    return obj(name, rect(pos=pos, size=size), image(PANEL, "RoundedRect", raycast=True), children=children)


def pause(dev=None):
    screen_obj, component = screen("PauseScreen", 5, "PauseScreen", {}, [])
    title, _ = label("Title", "PAUSED", 110, rect((0.5, 1), (0.5, 1), (0, -120), (800, 150)), shadow=True)
    body = panel("Panel", (880, 1260), (0, 40), [
        title,
        settings_block((0, 360)),
        text_button("ResumeButton", "RESUME", component, "ResumeButton", (0, -270), (640, 180), GREEN, 84),
        text_button("RestartButton", "RESTART", component, "RestartButton", (0, -480), (640, 160), SECONDARY, 72)])
    screen_obj["children"] = [dim(), body]
    if dev:
        screen_obj["children"].append(debug_button(dev, component))
    return screen_obj


def settings(dev=None):
    screen_obj, component = screen("SettingsScreen", 4, "SettingsScreen", {}, [])
    title, _ = label("Title", "SETTINGS", 110, rect((0.5, 1), (0.5, 1), (0, -120), (800, 150)), shadow=True)
    # Top to bottom: the three switches, the two volume sliders, the language and, last, the way back.
    body = panel("Panel", (880, 1530), (0, 20), [
        title,
        settings_block((0, 535)),
        volume_rows((0, 10)),
        language_row((0, -335)),
        text_button("BackButton", "BACK", component, "BackButton", (0, -615), (640, 180), GREEN, 84)])
    screen_obj["children"] = [dim(), body]
    if dev:
        screen_obj["children"] += [debug_button(dev, component), secret_menu_label(dev)]
    return screen_obj


def run_end(name, screen_type, component_type, heading, heading_color, caption, caption_color, stars,
            caption_text_color=WHITE):
    screen_obj, component = screen(name, screen_type, component_type, {}, [])
    title, _ = label("Title", heading, 104 if len(heading) > 12 else 124,
                     rect((0.5, 0.5), (0.5, 0.5), (0, 470), (1040, 180)), heading_color, shadow=True)
    level, level_text = label("Level", "Level 1", 84, rect((0.5, 0.5), (0.5, 0.5), (0, 320), (800, 120)))
    children = [dim(0.5), title, level]
    if stars:
        children.append(obj("Stars", rect(pos=(0, 40), size=(760, 300)), children=[
            obj("Left", rect(pos=(-250, -20), size=(210, 210)), image(ORANGE, "Star")),
            obj("Middle", rect(pos=(0, 30), size=(270, 270)), image(ORANGE, "Star")),
            obj("Right", rect(pos=(250, -20), size=(210, 210)), image(ORANGE, "Star"))]))
    else:
        children.append(label("Hint", "Don't give up!", 64, rect(pos=(0, 60), size=(900, 120)), [1, 1, 1, 0.9],
                              bold=False)[0])
    children.append(text_button("ContinueButton", caption, component, "ContinueButton", (0, 560), (700, 220),
                                caption_color, 104, anchor=(0.5, 0), caption_color=caption_text_color))
    component["levelText"] = ref(level_text)
    screen_obj["children"] = children
    return screen_obj



# ---- Toolkit widgets: pressable buttons, volume sliders and the skins screen ---------------------------------

GREY = [0.42, 0.44, 0.52, 1]
SKINS_UNLOCK_FILL = [0.98, 0.78, 0.25, 1]


def shadow(distance=(0, -14), color=(0, 0, 0, 0.35)):
    return {"type": "UIShadow", "m_EffectColor": list(color), "m_EffectDistance": list(distance)}


def simple_button(name, caption, target, method, pos, size, color, caption_size, anchor=(0.5, 0.5)):
    """A SimpleButton: its face (with a drop shadow) and caption sink onto the shadow while pressed."""
    face = image(color, "RoundedRect", raycast=True)
    caption_text = text(caption, caption_size, WHITE)
    contents = fill_rect()
    state = {"textColor": WHITE, "imageColor": color, "pressDownAmount": 0.7}
    off_state = {"textColor": [1, 1, 1, 0.75], "imageColor": GREY, "pressDownAmount": 0.0,
                 "backgroundShadow": False}
    face_obj = obj("Face", fill_rect(), face, shadow())
    component = {"type": "SimpleButton", "contents": ref(contents), "backgroundImage": ref(face),
                 "texts": [ref(caption_text)], "images": [ref(face)], "onState": state, "offState": off_state,
                 "m_OnClick": calls(target, method)}
    button_obj = obj(name, rect(anchor, anchor, pos, size), component, children=[
        obj("Contents", contents, children=[face_obj, obj("Caption", fill_rect(), caption_text)])])
    return button_obj, component, caption_text


def volume_row(name, caption, pos, setting):
    """A settings row with a slider for a volume, shown in percent: the caption on top, under it a track as wide
    as the row allows, so that long translations stay readable and the value is easy to set."""
    track = rect((0, 0), (0, 0), (60, 45), (500, 26), (0, 0.5))
    fill = rect((0, 0.5), (0, 0.5), (0, 0), (110, 26), (0, 0.5))
    knob = rect((0, 0.5), (0, 0.5), (160, 0), (64, 64))
    value_text = text("100%", 44, WHITE, MIDDLE_RIGHT, bold=False)
    slider = {"type": "VolumeSlider", "setting": setting, "sliderRect": ref(track), "fillRect": ref(fill),
              "handle": ref(knob), "valueMin": 0, "valueMax": 100, "value": 1, "valueText": ref(value_text),
              "digitsAfterComa": 0, "valueTextSuffix": "%"}
    hit = image([1, 1, 1, 0.07], "RoundedRect", raycast=True)
    return obj(name, rect((0.5, 1), (0.5, 1), pos, (760, ROW_HEIGHT), (0.5, 1)), hit, slider, children=[
        label("Caption", caption, 46, rect((0, 1), (0, 1), (50, -12), (660, 64), (0, 1)), align=MIDDLE_LEFT)[0],
        obj("Track", track, image(TRACK, "RoundedRect"), children=[
            obj("Fill", fill, image(GREEN, "RoundedRect")),
            obj("Knob", knob, image(WHITE, "Circle"), shadow((0, -5), (0, 0, 0, 0.3)))]),
        obj("Value", rect((1, 0), (1, 0), (-25, 45), (120, 70), (1, 0.5)), value_text)])


def volume_rows(pos):
    return obj("VolumeSliders", rect((0.5, 0.5), (0.5, 0.5), pos, (760, 170 + ROW_HEIGHT), (0.5, 1)), children=[
        volume_row("MusicVolumeRow", "Music volume", (0, 0), 0),
        volume_row("SoundVolumeRow", "Sound volume", (0, -170), 1)])


def skin_card(name, parts):
    """A carousel card: a flat figure coloured from the skin's preview colours, its name and a lock."""
    group = {"type": "CanvasGroup", "alpha": 1}
    lock = obj("Lock", fill_rect(), image([0.02, 0.03, 0.09, 0.55], "RoundedRect"), children=[
        obj("Shackle", rect(pos=(0, 48), size=(72, 84)), image([0.92, 0.93, 0.97, 1], "Ring")),
        obj("Body", rect(pos=(0, 0), size=(104, 76)), image([0.92, 0.93, 0.97, 1], "RoundedRect"), children=[
            obj("Keyhole", rect(pos=(0, 4), size=(20, 28)), image([0.16, 0.18, 0.32, 1], "Circle"))])])
    figure = obj("Figure", rect(pos=(0, 30), size=(200, 240)),
                 children=[obj(n, rect(pos=p, size=z), image(WHITE, sprite)) for (n, p, z, sprite) in parts])
    return obj(name, rect(size=(250, 330)), group, image([0.16, 0.18, 0.32, 0.96], "RoundedRect"),
               shadow((0, -12), (0, 0, 0, 0.3)), children=[
                   figure,
                   obj("Name", rect(pos=(0, -132), size=(240, 60)), text("Skin", 38, WHITE)),
                   lock], active=False)


RUNNER_CARD = [("Color1", (-24, -75), (36, 92), "RoundedRect"), ("Color1", (24, -75), (36, 92), "RoundedRect"),
               ("Color0", (-70, 12), (28, 100), "RoundedRect"), ("Color0", (70, 12), (28, 100), "RoundedRect"),
               ("Color0", (0, 12), (104, 118), "RoundedRect"), ("Color2", (0, 100), (84, 84), "Circle"),
               ("Color3", (0, 140), (92, 30), "RoundedRect")]
POLE_CARD = [("Color0", (0, 0), (40, 236), "RoundedRect")] + [
    ("Color1", (0, y), (52, 16), "RoundedRect") for y in (-84, -28, 28, 84)]


def carousel(name):
    curve = {"keys": [[0, 0], [0.5, 1], [1, 0]]}
    return obj(name, rect((0.5, 0), (0.5, 0), (0, 600), (1080, 420)), image([0, 0, 0, 0], raycast=True), {
        "type": "InfiniScrollRect", "initByUser": True, "spacing": 300, "transformationDistance": 1500,
        "transforming": {"usePosition": True, "positionCurveHeight": -70,
                         "positionCurve": {"keys": [[0, 1], [0.5, 0], [1, 1]]},
                         "useRotation": True, "rotationCurveHeight": 14,
                         "rotationCurve": {"keys": [[0, 1], [0.5, 0], [1, -1]]},
                         "useScaling": True, "scalingCurveHeight": 1,
                         "scalingCurve": {"keys": [[0, 0.62], [0.5, 1], [1, 0.62]]}},
        "coloring": {"coloringType": 1, "colorElements": True, "centerColor": [1, 1, 1, 1],
                     "farColor": [1, 1, 1, 0.35], "curve": curve},
        "sounds": {"scroll": {"asset": "Sfx_UiClick"}}, "vibration": {"onScroll": 1}})


def skins_tab(title_text, skins, tab_caption, tab_method, tab_key):
    """The contents of one skins menu; returns its children and the tab record of the skins screen."""
    banner = {"type": "ImageExtended", "color": ORANGE, "skew": [36, 0], "raycastTarget": False}
    header = obj("Header", rect((0.5, 1), (0.5, 1), (0, -330), (640, 130)), banner, shadow((8, -12)),
                 children=[label("Title", title_text, 76, fill_rect(), DARK_TEXT, shadow=False)[0]])
    back, _, _ = simple_button("BackButton", "BACK", skins, "BackButton", (170, -140), (300, ROW_HEIGHT), SECONDARY, 54,
                               anchor=(0, 1))
    tab, _, _ = simple_button("TabButton", tab_caption, skins, tab_method, (-170, -140), (300, ROW_HEIGHT), SECONDARY, 50,
                              anchor=(1, 1))
    listing = carousel("Carousel")
    status = text("", 46, [1, 1, 1, 0.95], bold=False)
    fill = image(SKINS_UNLOCK_FILL, None, image_type=FILLED, fillMethod=0, fillOrigin=0, fillAmount=0)
    bar = {"type": "FillBar", "fillImage": ref(fill), "startOffset": 0.0, "endOffset": 0.0}
    unlock = obj("UnlockBar", rect((0.5, 0), (0.5, 0), (0, 290), (560, 34)), image([0.05, 0.06, 0.14, 0.7],
                 "RoundedRect"), bar, children=[obj("Fill", fill_rect(6), fill)])
    select, select_component, select_caption = simple_button("SelectButton", "SELECT", skins, "SelectButton",
                                                             (0, 150), (560, ROW_HEIGHT), GREEN, 70, anchor=(0.5, 0))
    status_obj = obj("Status", rect((0.5, 0), (0.5, 0), (0, 365), (820, 76)),
                     image([0.05, 0.06, 0.14, 0.6], "RoundedRect"), children=[obj("Text", fill_rect(), status)])
    record = {"list": ref(listing["components"][2]), "statusText": ref(status), "statusPanel": ref_object(status_obj),
              "unlockBar": ref(bar), "selectButton": ref(select_component), "selectCaption": ref(select_caption)}
    # The screen writes SELECT / SELECTED / LOCKED itself; a table key would put SELECT back when it starts.
    CODE_FILLED_TEXTS.append(select_caption)
    return [header, back, tab, listing, status_obj, unlock, select], record


def skins_screen(main_menu_component):
    skins = {"type": "SkinsScreen", "mainMenu": ref(main_menu_component)}
    runner_children, runners = skins_tab("RUNNER SKINS", skins, "POLES", "OpenPoleTab", "runners")
    pole_children, poles = skins_tab("POLE SKINS", skins, "RUNNERS", "BackButton", "poles")

    runner_group = {"type": "CanvasGroup", "alpha": 0}
    runner_animator = {"type": "Animator", "runtimeAnimatorController": {"asset": "MenuFadeAnimator"}}
    runner_menu = {"type": "MenuScreen", "canvasGroup": ref(runner_group), "animator": ref(runner_animator),
                   "openSound": {"asset": "AudioGroup_MenuOpen"}, "closeSound": {"asset": "AudioGroup_MenuClose"},
                   "closeDuration": 0.24}
    runner_obj = obj("RunnerSkins", fill_rect(), runner_group, runner_animator, runner_menu,
                     children=runner_children)

    # The pole menu opens and closes through animation sequences that fade its panel.
    pole_group = {"type": "CanvasGroup", "alpha": 1}
    panel_group = {"type": "CanvasGroup", "alpha": 0}
    panel_animator = {"type": "Animator", "runtimeAnimatorController": {"asset": "MenuFadeAnimator"}}
    pole_menu = {"type": "MenuScreen", "canvasGroup": ref(pole_group), "resetAlphaOnOpen": False,
                 "useAnimationSequence": True, "closeDuration": 0.24,
                 "openSound": {"asset": "AudioGroup_MenuOpen"}, "closeSound": {"asset": "AudioGroup_MenuClose"},
                 "openSequence": {"turnOffObjectsAtStart": True,
                                  "sequenceDatas": [{"animator": ref(panel_animator), "trigger": "Open", "delay": 0}]}}
    pole_menu["closeSequence"] = {"turnOffObjectsAtStart": False, "sequenceDatas": [
        {"animator": ref(panel_animator), "trigger": "Close", "delay": 0,
         "endAction": calls(pole_menu, "TurnOffScreen", argument=2, floatArgument=0.24)}]}
    pole_obj = obj("PoleSkins", fill_rect(), pole_group, pole_menu, children=[
        obj("Panel", fill_rect(), panel_group, panel_animator, children=pole_children)])

    runner_card = skin_card("RunnerCard", RUNNER_CARD)
    pole_card = skin_card("PoleCard", POLE_CARD)
    runners.update({"menu": ref(runner_menu), "cardTemplate": {"ref": take_object_id(runner_card)}})
    poles.update({"menu": ref(pole_menu), "cardTemplate": {"ref": take_object_id(pole_card)}})
    tag_text = text("", 52, WHITE)
    tag = {"type": "WorldToCanvasRect", "followType": 1, "clamp": True}
    name_tag = obj("NameTag", rect(size=(480, 96)), image([0.05, 0.06, 0.14, 0.6], "RoundedRect"), tag,
                   children=[obj("Text", fill_rect(), tag_text)])
    skins.update({"runners": runners, "poles": poles, "nameTag": ref(tag), "nameTagText": ref(tag_text)})
    return obj("Skins", fill_rect(), skins, children=[
        name_tag, runner_obj, pole_obj, obj("CardTemplates", fill_rect(), children=[runner_card, pole_card])])


def take_object_id(o):
    """An id for a whole object (its game object), for references to templates."""
    if "id" not in o:
        o["id"] = Ids.take()
    return o["id"]


def menu_fade_animator():
    """Animator controller of the toolkit menus: fades the canvas group in on "Open" and out on "Close"."""
    def clip(name, keys, loop):
        return {"name": name, "loop": loop, "length": keys[-1][0] or 1.0,
                "tracks": [{"path": "", "type": "CanvasGroup", "property": "alpha", "linear": True,
                            "curve": {"keys": keys}}]}
    def to(state, trigger=None, exit_time=False):
        t = {"destination": state, "duration": 0, "conditions": []}
        if trigger:
            t["conditions"].append({"mode": "If", "parameter": trigger})
        if exit_time:
            t["hasExitTime"] = True
            t["exitTime"] = 1.0
        return t
    return {"type": "AnimatorController",
            "parameters": [{"name": "Open", "type": "Trigger"}, {"name": "Close", "type": "Trigger"}],
            "clips": [clip("Hidden", [[0, 0], [1, 0]], True), clip("FadeIn", [[0, 0], [0.2, 1]], False),
                      clip("Shown", [[0, 1], [1, 1]], True), clip("FadeOut", [[0, 1], [0.2, 0]], False)],
            "layers": [{"name": "Base Layer", "defaultState": "Hidden", "states": [
                {"name": "Hidden", "motion": "Hidden", "transitions": [to("Opening", "Open")]},
                {"name": "Opening", "motion": "FadeIn",
                 "transitions": [to("Closing", "Close"), to("Shown", exit_time=True)]},
                {"name": "Shown", "motion": "Shown", "transitions": [to("Closing", "Close")]},
                {"name": "Closing", "motion": "FadeOut",
                 "transitions": [to("Opening", "Open"), to("Hidden", exit_time=True)]}]}]}


def add_skins_button(screen_obj, component):
    skins_button, _, _ = simple_button("SkinsButton", "SKINS", component, "SkinsButton", (0, 150), (400, ROW_HEIGHT),
                                       SECONDARY, 64, anchor=(0.5, 0))
    screen_obj["children"].append(skins_button)

# ---- Localization: every authored label takes its text from the localization table by key. ----

LOCALIZATION_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "localization",
                                  "Localization.json")


def english_keys():
    """English text -> key, from the generated localization table."""
    with open(LOCALIZATION_TABLE, encoding="utf-8") as f:
        table = json.load(f)
    keys = {}
    for entry in table["localizations"]:
        for translation in entry["translations"]:
            if translation["language"] == "english":
                keys.setdefault(translation["value"], entry["key"])
    return keys


# Texts the code sets from the table itself: they get no LocalizedText (it would overwrite them).
CODE_FILLED_TEXTS = []


def localize_tree(node, keys):
    """Gives every text whose authored value is an English table text a LocalizedText with that key, and lets
    every text shrink to fit its rectangle (longer translations must not overflow)."""
    components = node.get("components", [])
    for c in list(components):
        if c.get("type") != "Text":
            continue
        c.setdefault("resizeTextForBestFit", True)
        c.setdefault("resizeTextMinSize", round(c["fontSize"] * 0.45))
        # Texts with placeholders are filled by code, which looks them up itself.
        code_filled = "{" in c["text"] or any(c is t for t in CODE_FILLED_TEXTS)
        key = keys.get(c["text"]) if not code_filled else None
        if key and not any(o.get("type") == "LocalizedText" for o in components):
            components.append({"type": "LocalizedText", "key": key})
    for child in node.get("children", []):
        localize_tree(child, keys)


def wrapped(text_component):
    text_component["horizontalOverflow"] = 0
    return text_component


# ---- HUD: key counter and pole-piece labels. ----

def key_counter(anchor, pos):
    """Three key slots on a dark pill; a lit key shows in a slot for each key collected in the run."""
    lit = []
    slots = []
    for i in range(3):
        icon = image(WHITE, "Key")
        lit.append(icon)
        slots.append(obj("Slot%d" % i, rect(pos=(-84 + i * 84, 0), size=(76, 76)), image([1, 1, 1, 0.22], "Key"),
                         children=[obj("Lit", fill_rect(), icon)]))
    counter = {"type": "KeyCounter", "counterType": 0, "keyIcons": [ref(icon) for icon in lit], "visibleOnAwake": True}
    return obj("KeyCount", rect(anchor, anchor, pos, (270, 110)), image([0.05, 0.06, 0.14, 0.55], "RoundedRect"),
               counter, children=slots)


def pole_piece_counters():
    """The element kept over the runner and its label template; labels are made from the template per burst."""
    label_text = text("+1", 110, ORANGE)
    group = {"type": "CanvasGroup", "alpha": 1, "blocksRaycasts": False}
    label_component = {"type": "PolePieceCounter", "counter": ref(label_text), "canvasGroup": ref(group)}
    shadow = text("+1", 110, SHADOW)
    template = obj("PolePieceCounter", rect(size=(320, 140)), group, label_component, children=[
        obj("Shadow", rect((0, 0), (1, 1), (4, -6), (0, 0)), shadow),
        obj("Count", fill_rect(), label_text)])
    # The shadow copies the number: the label's text and its shadow are set together.
    label_component["counterShadow"] = ref(shadow)
    holder_rect = rect((0, 0), (0, 0), (0, 0), (0, 0))
    controller = {"type": "PolePieceCounterController", "polePieceCounterPrefab": ref(label_component),
                  "rectTransform": ref(holder_rect), "offset": [0, 300]}
    return obj("PolePieceCounters", holder_rect, controller, children=[template])


# ---- Main menu: environment progression strip and rewarded-ad button. ----

KNOB_SPACING = 130


def progression_strip(pos):
    knob_icon = image(ORANGE, "Circle")
    knob_line = image([1, 1, 1, 0.5])
    knob_component = {"type": "ProgressionKnob", "knobIcon": ref(knob_icon), "knobLine": ref(knob_line)}
    knob = obj("Knob", rect(pos=(0, 0), size=(84, 84)), image([0.05, 0.06, 0.14, 0.6], "Circle"), knob_component,
               children=[obj("Line", rect(pos=(-KNOB_SPACING / 2, 0), size=(KNOB_SPACING - 84, 12)), knob_line),
                         obj("Icon", rect(size=(58, 58)), knob_icon)], active=False)
    timeline_rect = rect(pos=(-KNOB_SPACING * 5 / 2, 0), size=(0, 0))
    timeline = obj("Timeline", timeline_rect, children=[knob])
    target_icon = image(WHITE)
    target_rect = rect(pos=(KNOB_SPACING * 5, 0), size=(130, 130))
    target = obj("Target", target_rect, image([0.05, 0.06, 0.14, 0.6], "Circle"), children=[
        obj("Icon", rect(size=(104, 104)), target_icon)])
    progression = {"type": "Progression", "progressionTimeline": None, "progressionTarget": None,
                   "progressionKnob": ref(knob_component), "progressionTargetIcon": ref(target_icon),
                   "progressionKnobPassed": {"asset": "UiSprite_Circle"},
                   "progressionKnobCurrent": {"asset": "UiSprite_Star"}, "knobSpacing": KNOB_SPACING}
    timeline_id, target_id = Ids.take(), Ids.take()
    timeline["transform"] = {"id": timeline_id}
    target["transform"] = {"id": target_id}
    progression["progressionTimeline"] = {"ref": timeline_id}
    progression["progressionTarget"] = {"ref": target_id}
    timeline["children"].append(target)
    strip = obj("Progression", rect((0.5, 1), (0.5, 1), (0, -68), (KNOB_SPACING * 6, 140)), progression,
                children=[timeline])
    caption, caption_text = label("Caption", "{0} [0;1=level;levels] to the next world", 46,
                                  rect((0.5, 1), (0.5, 1), (0, -160), (820, 60)), [1, 1, 1, 0.92], bold=False)
    # A dark pill keeps the strip readable over the bright track.
    holder = obj("ProgressionPanel", rect((0.5, 1), (0.5, 1), pos, (900, 200), (0.5, 1)),
                 image([0.05, 0.06, 0.14, 0.45], "RoundedRect"), children=[strip, caption])
    return holder, progression, caption_text


def watch_ad_button(pos):
    background = image([0.55, 0.3, 0.85, 1], "RoundedRect", raycast=True)
    content = obj("Content", fill_rect(), children=[
        label("Reward", "<sprite=\"Coin\" index=0> +25", 56, rect((0, 0.5), (0, 0.5), (30, 0), (190, 100), (0, 0.5)),
              align=MIDDLE_LEFT)[0],
        label("Caption", "WATCH AD", 56, rect((1, 0.5), (1, 0.5), (-30, 0), (420, 100), (1, 0.5)))[0]])
    loading = obj("Loading", fill_rect(), children=[
        label("Caption", "Loading…", 52, fill_rect(20), [1, 1, 1, 0.8], bold=False)[0]], active=False)
    content_id, loading_id = Ids.take(), Ids.take()
    content["components"][0]["id"] = content_id
    loading["components"][0]["id"] = loading_id
    button_component = {"type": "WatchAdButton", "targetGraphic": ref(background), "adKey": "rewarded_menu_gems",
                        "contentHolder": {"ref": content_id}, "loadingHolder": {"ref": loading_id},
                        "rewardGems": 25, "disabledColor": [0.75, 0.75, 0.8, 0.75]}
    button_component["onClick"] = calls(button_component, "WatchAd")
    # As wide as PLAY, so that "WERBUNG ANSEHEN" keeps a readable size beside the reward.
    return obj("WatchAdButton", rect((0.5, 0), (0.5, 0), pos, (680, ROW_HEIGHT)), background, button_component,
               children=[content, loading])


def rewarded_ad_panel():
    """The stand-in rewarded ad: a full-screen panel with a countdown, then the reward line."""
    countdown = text("Reward in 3 seconds", 64, WHITE)
    reward = text("You got 25 gems!", 76, ORANGE)
    panel_component = {"type": "RewardedAdPanel", "countdownText": ref(countdown), "rewardText": ref(reward),
                       "adDuration": 3, "loadTime": 1, "rewardShowTime": 1.2}
    return obj("RewardedAdPanel", fill_rect(), image([0.04, 0.04, 0.08, 0.97], raycast=True), panel_component,
               children=[
                   label("Title", "ADVERTISEMENT", 72, rect((0.5, 1), (0.5, 1), (0, -200), (900, 110)),
                         [1, 1, 1, 0.6])[0],
                   obj("Placeholder", rect(pos=(0, 120), size=(860, 640)), image([0.2, 0.16, 0.4, 1], "RoundedRect"),
                       children=[obj("Star", rect(pos=(0, 90), size=(260, 260)), image(ORANGE, "Star")),
                                 obj("Line", rect(pos=(0, -160), size=(760, 180)),
                                     wrapped(text("Your ad could be here", 60, WHITE)))]),
                   obj("Countdown", rect(pos=(0, -380), size=(900, 110)), countdown),
                   obj("Reward", rect(pos=(0, -380), size=(900, 120)), reward)])


# ---- Settings: language row. ----

def language_row(pos):
    selector = {"type": "LanguageSelector"}
    background = image([1, 1, 1, 0.07], "RoundedRect", raycast=True)
    return obj("LanguageRow", rect((0.5, 0.5), (0.5, 0.5), pos, (760, ROW_HEIGHT), (0.5, 1)), background, selector,
               button(selector, "NextLanguage", background), children=[
                   label("Caption", "Language", 66, rect((0, 0.5), (0, 0.5), (60, 0), (320, 120), (0, 0.5)),
                         align=MIDDLE_LEFT)[0],
                   obj("Value", rect((1, 0.5), (1, 0.5), (-30, 0), (310, 100), (1, 0.5)),
                       image(SECONDARY, "RoundedRect"), children=[
                           label("Name", "English", 54, fill_rect(12))[0]])])


# ---- Level complete: the run's gems counting into the total. ----

def level_complete_gems(component):
    """A dark panel under the stars: the run's gems and the saved total they count up into."""
    earned_text = text("+{0} [0;1=gem;gems]", 72, ORANGE)
    total_value = text("0", 64, WHITE)
    panel_obj = obj("Gems", rect(pos=(0, -165), size=(620, 200)), image([0.05, 0.06, 0.14, 0.55], "RoundedRect"),
                    children=[obj("Earned", rect(pos=(0, 45), size=(580, 90)), earned_text),
                              obj("Total", rect(pos=(0, -48), size=(420, 86)), total_value)])
    component["earnedGemsText"] = ref(earned_text)
    component["totalGemsText"] = ref(total_value)
    component["rateUsUrl"] = RATE_US_URL
    return [panel_obj]


# The store page the rating dialog opens, and the privacy policy of the consent popup.
RATE_US_URL = "https://example.com/skystilt/rate"
PRIVACY_POLICY_URL = "https://example.com/skystilt/privacy"


def consent_canvas():
    """The consent popup, a root of the game scene above every other canvas."""
    popup = {"type": "GdprPopup", "privacyPolicyUrl": PRIVACY_POLICY_URL}
    message = wrapped(text("We use your data to show ads and to improve the game. Do you agree?", 58, WHITE,
                           bold=False))
    link_bg = image([0, 0, 0, 0], raycast=True)
    body = obj("Panel", rect(size=(900, 1100)), image(PANEL, "RoundedRect", raycast=True), children=[
        label("Title", "YOUR PRIVACY", 92, rect((0.5, 1), (0.5, 1), (0, -110), (820, 130)), shadow=True)[0],
        obj("Message", rect((0.5, 1), (0.5, 1), (0, -330), (780, 280)), message),
        text_button("AcceptButton", "ACCEPT", popup, "ClickAccept", (0, -90), (640, 170), GREEN, 80),
        text_button("DeclineButton", "DECLINE", popup, "ClickDecline", (0, -285), (640, ROW_HEIGHT), SECONDARY, 64),
        obj("PrivacyLink", rect((0.5, 0), (0.5, 0), (0, 90), (640, ROW_HEIGHT)), link_bg,
            button(popup, "ClickPrivacyPolicy", link_bg), children=[
                label("Caption", "Privacy policy", 46, fill_rect(), [0.6, 0.8, 1, 1], bold=False)[0]])])
    root = {"name": "ConsentCanvas", "layer": 5, "components": [
        {"type": "Canvas", "renderMode": 0, "sortingOrder": 110},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
        popup],
        "children": [obj("Dim", fill_rect(), image([0.02, 0.03, 0.09, 0.75], raycast=True)), body]}
    localize_tree(root, english_keys())
    return root


def add_new_elements(screens_node):
    """Places the key counter and pole-piece labels on the HUD, the progression strip and the ad button on the
    main menu and the gem count on the level-complete screen."""
    by_name = {child["name"]: child for child in screens_node["children"]}
    menu = by_name["MainMenuScreen"]
    menu_component = menu["components"][2]
    # The title and level move up a little so that the strip and the ad button fit windows up to 3:4.
    for child in menu["children"]:
        if child["name"] == "Title":
            child["components"][0]["anchoredPosition"] = [0, -320]
        elif child["name"] == "Level":
            child["components"][0]["anchoredPosition"] = [0, -500]
    # A dark pill under the orange level line keeps it readable on the bright desert and blossom skies.
    level_index = next(i for i, child in enumerate(menu["children"]) if child["name"] == "Level")
    menu["children"].insert(level_index, obj("LevelBackdrop", rect((0.5, 1), (0.5, 1), (0, -500), (540, 124)),
                                             image([0.05, 0.06, 0.14, 0.45], "RoundedRect")))
    strip, progression, caption_text = progression_strip((0, -570))
    menu_component["progression"] = ref(progression)
    menu_component["progressionText"] = ref(caption_text)
    play_index = next(i for i, child in enumerate(menu["children"]) if child["name"] == "PlayButton")
    menu["children"][play_index:play_index] = [strip, watch_ad_button((0, 735))]
    hud = by_name["GamePlayScreen"]
    hud["children"] += [key_counter((1, 1), (-500, -135)), pole_piece_counters()]
    complete = by_name["LevelCompleteScreen"]
    for child in complete["children"]:
        if child["name"] == "Stars":
            child["components"][0]["anchoredPosition"] = [0, 105]
    complete["children"][-1:-1] = level_complete_gems(complete["components"][2])


def game_canvas():
    canvas = {"type": "Canvas", "renderMode": 1, "sortingOrder": 0, "planeDistance": 30}
    scaler = {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}
    dev = developer_components()
    debug_panel = dev["debug"]
    audio = {"type": "AudioSource", "playOnAwake": False, "outputAudioMixerGroup": {"asset": "GameMixer", "sub": "UI"}}
    ui = {"type": "GameUI", "canvas": ref(canvas), "canvasScaler": ref(scaler), "debugPanel": ref(debug_panel),
          "audioDebugPanel": ref(dev["audio"]),
          "audioSource": ref(audio), "coinSprite": {"asset": "UiSprite_Gem"},
          "clickSoundClip": {"asset": "Sfx_UiClick"},
          "buttonSound": {"openMenuButton": {"asset": "Sfx_UiOpen"}, "closeMenuButton": {"asset": "Sfx_UiClose"},
                          "pressToStartButton": {"asset": "Sfx_UiPressToStart"},
                          "claimButton": {"asset": "Sfx_UiClaim"}}}
    menu = main_menu()
    menu_component = menu["components"][2]
    add_skins_button(menu, menu_component)
    skins = skins_screen(menu_component)
    menu_component["skinsScreen"] = ref(skins["components"][1])
    screens = obj("Screens", fill_rect(), children=[
        menu, skins, in_game(),
        run_end("GameOverScreen", 2, "GameOverScreen", "LEVEL FAILED", RED, "TRY AGAIN", ORANGE, False,
                caption_text_color=DARK_TEXT),
        run_end("LevelCompleteScreen", 3, "LevelCompleteScreen", "LEVEL COMPLETE!", ORANGE, "CONTINUE", GREEN, True),
        settings(dev), pause(dev)])
    add_new_elements(screens)
    ui["screenHolder"] = {"ref": None}
    root = {"name": "GameCanvas", "layer": 5,
            "components": [canvas, scaler, {"type": "EventSystem"}, audio, ui],
            "children": [screens, rewarded_ad_panel(), debug_panel_object(dev), audio_debug_panel_object(dev),
                         secret_menu_object(dev)]}
    localize_tree(root, english_keys())
    screens_transform_id = Ids.take()
    screens["transform"] = {"id": screens_transform_id}
    ui["screenHolder"] = {"ref": screens_transform_id}
    return root

# ---- Developer tools: debug panels, the hidden build menu and the developer console -----------------------------

CONSOLE_BG = [0.04, 0.05, 0.08, 0.93]
DEBUG_TEXT = [0.85, 0.95, 1, 1]


def developer_components():
    """The components the screens' debug buttons and the secret-menu label call, made before the screens."""
    return {"debug": {"type": "DebugPanel", "fastForwardTimeScale": 3, "debugButtons": []},
            "audio": {"type": "AudioDebugPanel"},
            "secret": {"type": "SecretMenu", "clicksNeeded": 10, "criticalFpsTreshold": 30}}


def debug_button(dev, screen_component):
    """A small button that opens the debug panel; the panel hides it where the tools are off."""
    background = image([0.05, 0.06, 0.14, 0.55], "RoundedRect", raycast=True)
    o = obj("DebugButton", rect((1, 0), (1, 0), (-140, 110), (220, ROW_HEIGHT)), background,
            button(screen_component, "ToggleDebugPanel", background),
            children=[label("Caption", "DEBUG", 40, fill_rect(), [1, 1, 1, 0.8], bold=True)[0]])
    dev["debug"]["debugButtons"].append(ref_object(o))
    return o


def secret_menu_label(dev):
    """The version label whose taps open the hidden build menu."""
    caption = text("Version", 40, [1, 1, 1, 0.45], bold=False)
    caption["raycastTarget"] = True
    return obj("VersionLabel", rect((0.5, 0), (0.5, 0), (0, 90), (400, ROW_HEIGHT)), caption,
               {"type": "Button", "targetGraphic": ref(caption), "onClick": calls(dev["secret"], "SecretButtonClick")})


def small_button(name, caption, target, method, pos, size=(300, 110), color=SECONDARY, anchor=(0.5, 0.5)):
    return text_button(name, caption, target, method, pos, size, color, 40, anchor=anchor)


def debug_panel_object(dev):
    component = dev["debug"]
    fps, fps_text = label("Fps", "0", 44, rect((0, 1), (0, 1), (120, -255), (200, 70)), DEBUG_TEXT, shadow=False)
    fps["active"] = False
    timer, timer_text = label("Timer", "0.000", 44, rect((1, 1), (1, 1), (-150, -255), (260, 70)), DEBUG_TEXT,
                              shadow=False)
    timer["active"] = False
    game_version, game_version_text = label("GameVersion", "Game Version -", 38,
                                            rect((0.5, 1), (0.5, 1), (0, -190), (860, 60)), DEBUG_TEXT, bold=False)
    remote_version, remote_version_text = label("RemoteVersion", "Remote Version -", 38,
                                                rect((0.5, 1), (0.5, 1), (0, -250), (860, 60)), DEBUG_TEXT, bold=False)
    actions = [("RestartButton", "Restart  R", "RestartLevel"), ("FinishButton", "Finish  Q", "FinishLevel"),
               ("NextLevelButton", "Next level  S", "NextLevel"), ("PrevLevelButton", "Prev level  A", "PrevLevel"),
               ("NextEnvironmentButton", "Next env  Shift+S", "NextEnvironment"),
               ("ResetAllButton", "Reset all  Shift+R", "ResetAll"),
               ("FastForwardButton", "Fast-forward  F", "ToggleFastForward"), ("FpsButton", "FPS", "ToggleFPS"),
               ("TimerButton", "Timer", "ToggleTimer"), ("AudioButton", "Audio", "ToggleAudioPanel")]
    buttons = []
    for i, (name, caption, method) in enumerate(actions):
        column, row = i % 2, i // 2
        color = RED if method == "ResetAll" else SECONDARY
        buttons.append(small_button(name, caption, component, method, (-205 + 410 * column, 240 - 140 * row),
                                    (390, 120), color))
    title, _ = label("Title", "DEBUG", 90, rect((0.5, 1), (0.5, 1), (0, -90), (800, 120)), shadow=True)
    close = small_button("CloseButton", "Close  T", component, "TogglePanel", (0, 110), (600, 130), GREEN,
                         anchor=(0.5, 0))
    body = panel("Panel", (940, 1340), (0, 0), [title, game_version, remote_version] + buttons + [close])
    content = obj("Content", fill_rect(), children=[dim(0.45), body], active=False)
    component.update({"panel": ref_object(content), "gameVersionText": ref(game_version_text),
                      "remoteVersionText": ref(remote_version_text), "fpsText": ref(fps_text),
                      "timerText": ref(timer_text)})
    return obj("DebugPanel", fill_rect(), component, children=[fps, timer, content])


def audio_slider_template():
    """One volume control: colour swatch, group name, volume, steppers, mute switch and a bar."""
    swatch = image(WHITE, "RoundedRect")
    title = text("Group", 44, WHITE, MIDDLE_LEFT)
    volume = text("0 dB", 40, DEBUG_TEXT, MIDDLE_RIGHT, bold=False)
    bar_fill = image(ORANGE, None, image_type=FILLED, fillMethod=0, fillOrigin=0, fillAmount=0.8)
    bar_group = {"type": "CanvasGroup", "alpha": 1}
    slider = {"type": "AudioMixerDebugSlider", "stepSize": 2}
    o = obj("SliderTemplate", rect((0.5, 1), (0.5, 1), (0, 0), (860, 130), (0.5, 1)),
            image([1, 1, 1, 0.06], "RoundedRect"), slider, children=[
                obj("Swatch", rect((0, 0.5), (0, 0.5), (30, 0), (24, 100)), swatch),
                obj("Title", rect((0, 1), (0, 1), (60, -35), (300, 60), (0, 0.5)), title),
                obj("Volume", rect((1, 1), (1, 1), (-410, -35), (200, 60), (1, 0.5)), volume),
                obj("Bar", rect((0, 0), (0, 0), (60, 25), (380, 26), (0, 0.5)), bar_group,
                    image([0.05, 0.06, 0.14, 0.8]), children=[obj("Fill", fill_rect(), bar_fill)]),
                small_button("Down", "-", slider, "StepDown", (-330, 0), (90, 100), anchor=(1, 0.5)),
                small_button("Up", "+", slider, "StepUp", (-230, 0), (90, 100), anchor=(1, 0.5)),
                small_button("Mute", "Mute", slider, "ToggleMute", (-95, 0), (160, 100), RED, anchor=(1, 0.5))],
            active=False)
    slider.update({"titleText": ref(title), "volumeText": ref(volume), "color": ref(swatch), "bar": ref(bar_fill),
                   "barCanvasGroup": ref(bar_group)})
    return o, slider


def audio_debug_panel_object(dev):
    component = dev["audio"]
    template, slider = audio_slider_template()
    holder = obj("SliderHolder", rect((0.5, 1), (0.5, 1), (0, -200), (860, 700), (0.5, 1)))
    holder_transform = Ids.take()
    holder["transform"] = {"id": holder_transform}
    title, _ = label("Title", "AUDIO", 90, rect((0.5, 1), (0.5, 1), (0, -90), (800, 120)), shadow=True)
    close = small_button("CloseButton", "Close", component, "TogglePanel", (0, 110), (600, 130), GREEN,
                         anchor=(0.5, 0))
    body = panel("Panel", (940, 1100), (0, 0), [title, holder, close])
    content = obj("Content", fill_rect(), children=[dim(0.45), body], active=False)
    groups = ["Master", "Music", "Gameplay", "UI"]
    component.update({"panel": ref_object(content), "sliderPrefab": ref(slider),
                      "sliderHolder": {"ref": holder_transform},
                      "mixerColors": [[0.4, 0.8, 1, 1], [1, 0.71, 0.16, 1], [0.96, 0.36, 0.33, 1]],
                      "masterMixerGroup": {"asset": "GameMixer", "sub": "Master"},
                      "mixerGroups": [{"asset": "GameMixer", "sub": g} for g in groups], "sliderSpacing": 150})
    return obj("AudioDebugPanel", fill_rect(), component, children=[content, template])


def secret_menu_object(dev):
    component = dev["secret"]
    version = text("Version:", 40, WHITE, 0, bold=False)
    version["horizontalOverflow"] = 0
    fps_count = text("0.0", 40, DEBUG_TEXT)
    fps_object = obj("FpsCounter", rect((0.5, 0), (0.5, 0), (0, 40), (220, 64)),
                     image([0.05, 0.06, 0.14, 0.55], "RoundedRect"), children=[obj("Text", fill_rect(), fps_count)],
                     active=False)
    menu = obj("Menu", fill_rect(), children=[
        dim(0.6),
        panel("Panel", (900, 900), (0, 0), [
            obj("Version", rect((0.5, 1), (0.5, 1), (0, -60), (800, 560), (0.5, 1)), version),
            small_button("FpsCounterButton", "FPS counter", component, "ToggleFpsCounter", (0, 230), (500, 120),
                         anchor=(0.5, 0)),
            small_button("CloseButton", "Close", component, "CloseMenu", (0, 80), (500, 120), GREEN,
                         anchor=(0.5, 0))])], active=False)
    component.update({"versionText": ref(version), "secretMenu": ref_object(menu), "fpsCount": ref(fps_count),
                      "fpsObject": ref_object(fps_object)})
    return obj("SecretMenu", fill_rect(), component, children=[fps_object, menu])


def ref_object(o):
    """A reference to a scene object of the document (by the id of the object itself)."""
    if "id" not in o:
        o["id"] = Ids.take()
    return {"ref": o["id"]}


def console_canvas():
    """The developer console: a drop-down panel on its own canvas, in screen pixels."""
    console = {"type": "Console", "height": 160, "logLineHeight": 26, "screenShotResolution": 4}
    fps_text = text("FPS 0", 22, [0.6, 1, 0.6, 1], MIDDLE_LEFT)
    fps_holder = obj("FpsHolder", rect((0, 1), (0, 1), (8, -6), (140, 30), (0, 1)), image([0, 0, 0, 0.5]),
                     children=[obj("Text", fill_rect(4), fps_text)], active=False)
    info = obj("InfoContents", rect((0, 1), (1, 1), (0, 0), (0, 40), (0.5, 1)), children=[fps_holder])
    entry_text = text("", 18, WHITE, MIDDLE_LEFT, bold=False)
    stripe = image([1, 1, 1, 0.05])
    flash = image([1, 1, 1, 0.9])
    entry = {"type": "ConsoleLogEntry", "textField": ref(entry_text), "background": ref(stripe),
             "flashImage": ref(flash)}
    template = obj("LogLine", rect((0, 0), (1, 0), (0, 0), (0, 26), (0.5, 0)), entry, children=[
        obj("Background", fill_rect(), stripe), obj("Flash", fill_rect(), flash),
        obj("Text", rect((0, 0), (1, 1), (4, 0), (-8, 0)), entry_text)], active=False)
    history = obj("HistoryHolder", rect((0, 0), (1, 1), (0, 17), (-16, -38)), children=[template])
    input_text = text("\\", 20, WHITE, MIDDLE_LEFT, bold=False)
    input_text["richText"] = False
    underline = {"type": "UnderLine"}
    input_line = obj("InputLine", rect((0, 0), (1, 0), (0, 4), (-16, 26), (0.5, 0)), input_text, underline)
    handle = obj("ResizeHandle", rect((0, 0), (1, 0), (0, 0), (0, 10), (0.5, 1)), image([0.5, 0.55, 0.7, 0.9],
                                                                                      raycast=True))
    holder = obj("ConsoleHolder", rect((0, 1), (1, 1), (0, 0), (0, 160), (0.5, 1)), image(CONSOLE_BG, raycast=True),
                 children=[history, input_line, handle])
    console.update({"infoContents": ref(info["components"][0]), "consoleHolder": ref(holder["components"][0]),
                    "historyHolder": ref(history["components"][0]), "textFieldUnderline": ref(underline),
                    "textField": ref(input_text), "logHistoryTemplate": ref(entry),
                    "fpsHolder": ref_object(fps_holder), "fpsText": ref(fps_text), "resizeHandle": ref_object(handle)})
    return {"name": "DevConsoleCanvas", "layer": 5, "components": [
        {"type": "Canvas", "renderMode": 0, "sortingOrder": 200},
        {"type": "CanvasScaler", "uiScaleMode": 0, "scaleFactor": 1}, console],
        "children": [info, holder]}



def fade_canvas():
    cover_group = {"type": "CanvasGroup", "alpha": 1, "blocksRaycasts": True}
    return {"name": "ScreenFadeCanvas", "layer": 5, "components": [
        {"type": "Canvas", "renderMode": 0, "sortingOrder": 100},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
        {"type": "ScreenFade", "canvasGroup": ref(cover_group), "fadeInDuration": 0.5, "fadeOutDuration": 0.35}],
        "children": [obj("Cover", fill_rect(), cover_group, image([0.05, 0.06, 0.12, 1], raycast=True))]}


def write(name, document):
    with open(os.path.join(OUT, name), "w") as f:
        json.dump(document, f, indent=1)
        f.write("\n")
    print("wrote", name)


def main():
    os.makedirs(OUT, exist_ok=True)
    Ids.next_id = 1
    write("GameCanvas.json", game_canvas())
    Ids.next_id = 1
    write("ScreenFadeCanvas.json", fade_canvas())
    write("MenuFadeAnimator.json", menu_fade_animator())
    Ids.next_id = 1
    write("DevConsoleCanvas.json", console_canvas())
    Ids.next_id = 1
    write("ConsentCanvas.json", consent_canvas())
    return 0


if __name__ == "__main__":
    sys.exit(main())
