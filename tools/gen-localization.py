#!/usr/bin/env python3
"""Writes content/localization/Localization.json, the table of the game's UI texts: one entry per key with its
text in every language. Texts may hold {0}-style placeholders and plural blocks "[index;rules;default]" (rules
such as 1=gem or *2-4=gems, tried in order). The first entry decides which languages the game offers.
Edit the texts here and re-run; the JSON file is generated."""
import json
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "localization", "Localization.json")

LANGUAGES = ["english", "german", "spanish", "french", "portuguese"]

# key: (english, german, spanish, french, portuguese)
TEXTS = {
    # The language's own name comes first: it is the entry that lists the languages.
    "language_name": ("English", "Deutsch", "Español", "Français", "Português"),
    "game_title": ("SKYSTILT", "SKYSTILT", "SKYSTILT", "SKYSTILT", "SKYSTILT"),
    "level_label": ("Level {0}", "Level {0}", "Nivel {0}", "Niveau {0}", "Nível {0}"),
    "play_button": ("PLAY", "SPIELEN", "JUGAR", "JOUER", "JOGAR"),
    "menu_hint": ("Tap to vault, hold to glide", "Tippen zum Springen, halten zum Gleiten",
                  "Toca para saltar, mantén para planear", "Touchez pour sauter, maintenez pour planer",
                  "Toque para saltar, segure para planar"),
    "paused_title": ("PAUSED", "PAUSE", "PAUSA", "PAUSE", "PAUSADO"),
    "sound_setting": ("Sound", "Ton", "Sonido", "Son", "Som"),
    "music_setting": ("Music", "Musik", "Música", "Musique", "Música"),
    "vibration_setting": ("Vibration", "Vibration", "Vibración", "Vibration", "Vibração"),
    "language_setting": ("Language", "Sprache", "Idioma", "Langue", "Idioma"),
    "resume_button": ("RESUME", "WEITER", "CONTINUAR", "REPRENDRE", "CONTINUAR"),
    "restart_button": ("RESTART", "NEU STARTEN", "REINICIAR", "RECOMMENCER", "REINICIAR"),
    "settings_title": ("SETTINGS", "EINSTELLUNGEN", "AJUSTES", "PARAMÈTRES", "CONFIGURAÇÕES"),
    "back_button": ("BACK", "ZURÜCK", "VOLVER", "RETOUR", "VOLTAR"),
    "level_failed_title": ("LEVEL FAILED", "LEVEL VERLOREN", "NIVEL FALLIDO", "NIVEAU ÉCHOUÉ", "NÍVEL FALHOU"),
    "try_again_button": ("TRY AGAIN", "NOCHMAL", "REINTENTAR", "RÉESSAYER", "TENTAR DE NOVO"),
    "dont_give_up": ("Don't give up!", "Nicht aufgeben!", "¡No te rindas!", "N'abandonnez pas !", "Não desista!"),
    "level_complete_title": ("LEVEL COMPLETE!", "LEVEL GESCHAFFT!", "¡NIVEL COMPLETADO!", "NIVEAU TERMINÉ !",
                             "NÍVEL CONCLUÍDO!"),
    "continue_button": ("CONTINUE", "WEITER", "CONTINUAR", "CONTINUER", "CONTINUAR"),
    "gems_earned": ("+{0} [0;1=gem;gems]", "+{0} [0;1=Edelstein;Edelsteine]", "+{0} [0;1=gema;gemas]",
                    "+{0} [0;0-1=gemme;gemmes]", "+{0} [0;1=gema;gemas]"),
    "gems_total": ("Total", "Gesamt", "Total", "Total", "Total"),
    "levels_to_next_world": ("{0} [0;1=level;levels] to the next world", "Noch {0} [0;1=Level;Level] bis zur nächsten Welt",
                             "{0} [0;1=nivel;niveles] para el próximo mundo",
                             "{0} [0;0-1=niveau;niveaux] avant le prochain monde",
                             "{0} [0;1=nível;níveis] até o próximo mundo"),
    # The skins screen and the volume sliders.
    "skins_button": ("SKINS", "SKINS", "ASPECTOS", "SKINS", "SKINS"),
    "runner_skins_title": ("RUNNER SKINS", "LÄUFER-SKINS", "ASPECTOS DE CORREDOR", "SKINS DE COUREUR",
                           "SKINS DE CORREDOR"),
    "pole_skins_title": ("POLE SKINS", "STAB-SKINS", "ASPECTOS DE PÉRTIGA", "SKINS DE PERCHE", "SKINS DE VARA"),
    "poles_tab": ("POLES", "STÄBE", "PÉRTIGAS", "PERCHES", "VARAS"),
    "runners_tab": ("RUNNERS", "LÄUFER", "CORREDORES", "COUREURS", "CORREDORES"),
    "skin_select": ("SELECT", "WÄHLEN", "ELEGIR", "CHOISIR", "ESCOLHER"),
    "skin_selected": ("SELECTED", "GEWÄHLT", "ELEGIDO", "CHOISI", "ESCOLHIDO"),
    "skin_locked": ("LOCKED", "GESPERRT", "BLOQUEADO", "VERROUILLÉ", "BLOQUEADO"),
    "skin_unlock_hint": ("Complete {0} more [0;1=level;levels] to unlock", "Noch {0} [0;1=Level;Level] zum Freischalten",
                         "Completa {0} [0;1=nivel;niveles] más para desbloquear",
                         "Terminez encore {0} [0;0-1=niveau;niveaux] pour débloquer",
                         "Complete mais {0} [0;1=nível;níveis] para desbloquear"),
    "music_volume": ("Music volume", "Musiklautstärke", "Volumen de música", "Volume musique", "Volume da música"),
    "sound_volume": ("Sound volume", "Effektlautstärke", "Volumen de sonido", "Volume des sons", "Volume do som"),
    # The rewarded ad and the stand-in ad panel.
    "watch_ad_button": ("WATCH AD", "WERBUNG ANSEHEN", "VER ANUNCIO", "VOIR UNE PUB", "VER ANÚNCIO"),
    "ad_placeholder": ("Your ad could be here", "Hier könnte deine Werbung stehen", "Tu anuncio podría estar aquí",
                       "Votre pub pourrait être ici", "Seu anúncio poderia estar aqui"),
    "ad_loading": ("Loading…", "Lädt…", "Cargando…", "Chargement…", "Carregando…"),
    "ad_not_ready": ("No ad right now", "Gerade keine Werbung", "Ningún anuncio ahora", "Pas de pub pour l'instant",
                     "Nenhum anúncio agora"),
    "ad_title": ("ADVERTISEMENT", "WERBUNG", "ANUNCIO", "PUBLICITÉ", "ANÚNCIO"),
    "ad_countdown": ("Reward in {0} [0;1=second;seconds]", "Belohnung in {0} [0;1=Sekunde;Sekunden]",
                     "Recompensa en {0} [0;1=segundo;segundos]", "Récompense dans {0} [0;0-1=seconde;secondes]",
                     "Recompensa em {0} [0;1=segundo;segundos]"),
    "ad_reward": ("You got {0} [0;1=gem;gems]!", "Du bekommst {0} [0;1=Edelstein;Edelsteine]!",
                  "¡Has ganado {0} [0;1=gema;gemas]!", "Vous gagnez {0} [0;0-1=gemme;gemmes] !",
                  "Você ganhou {0} [0;1=gema;gemas]!"),
    # The consent popup.
    "consent_title": ("YOUR PRIVACY", "DEINE PRIVATSPHÄRE", "TU PRIVACIDAD", "VOTRE VIE PRIVÉE", "SUA PRIVACIDADE"),
    "consent_message": (
        "We use your data to show ads and to improve the game. Do you agree?",
        "Wir nutzen deine Daten, um Werbung zu zeigen und das Spiel zu verbessern. Bist du einverstanden?",
        "Usamos tus datos para mostrar anuncios y mejorar el juego. ¿Estás de acuerdo?",
        "Nous utilisons vos données pour afficher des publicités et améliorer le jeu. Êtes-vous d'accord ?",
        "Usamos seus dados para mostrar anúncios e melhorar o jogo. Você concorda?"),
    "consent_accept": ("ACCEPT", "ZUSTIMMEN", "ACEPTAR", "ACCEPTER", "ACEITAR"),
    "consent_decline": ("DECLINE", "ABLEHNEN", "RECHAZAR", "REFUSER", "RECUSAR"),
    "privacy_policy": ("Privacy policy", "Datenschutzerklärung", "Política de privacidad",
                       "Politique de confidentialité", "Política de privacidade"),
    # The rate-us dialog.
    "rate_title": ("Enjoying Skystilt?", "Gefällt dir Skystilt?", "¿Te gusta Skystilt?", "Vous aimez Skystilt ?",
                   "Está gostando de Skystilt?"),
    "rate_message": ("Would you rate it? It helps a lot!", "Bewertest du es? Das hilft uns sehr!",
                     "¿Lo valoras? ¡Nos ayuda mucho!", "Vous le notez ? Cela nous aide beaucoup !",
                     "Você avalia? Isso ajuda muito!"),
    "rate_yes": ("Rate now", "Jetzt bewerten", "Valorar ahora", "Noter", "Avaliar agora"),
    "rate_no": ("Later", "Später", "Más tarde", "Plus tard", "Mais tarde"),
    "dialog_yes": ("Yes", "Ja", "Sí", "Oui", "Sim"),
    "dialog_no": ("No", "Nein", "No", "Non", "Não"),
    # Onboarding prompts of the tutorial levels.
    "onboarding_vault": ("Tap to vault", "Tippen zum Springen", "Toca para saltar", "Touchez pour sauter",
                         "Toque para saltar"),
    "onboarding_glide": ("Hold to glide", "Halten zum Gleiten", "Mantén para planear", "Maintenez pour planer",
                         "Segure para planar"),
    "onboarding_jump_off": ("Tap to jump off", "Tippen zum Abspringen", "Toca para bajarte", "Touchez pour descendre",
                            "Toque para descer"),
    "onboarding_pole_pieces": ("Pick up pole pieces for a longer pole", "Sammle Stabteile für einen längeren Stab",
                               "Recoge piezas para alargar tu pértiga", "Ramassez des pièces pour allonger la perche",
                               "Pegue peças para alongar a vara"),
}


def main():
    entries = []
    for number, (key, texts) in enumerate(TEXTS.items(), 1):
        if len(texts) != len(LANGUAGES):
            print("%s: %d texts for %d languages" % (key, len(texts), len(LANGUAGES)), file=sys.stderr)
            return 1
        entries.append({"id": str(number), "key": key,
                        "translations": [{"language": lang, "value": value} for lang, value in zip(LANGUAGES, texts)]})
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        json.dump({"localizations": entries}, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("wrote", os.path.relpath(OUT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
