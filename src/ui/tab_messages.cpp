#include "ui/tab_messages.hpp"

#include <array>
#include <string_view>

#include "ui/app.hpp"
#include "ui/tab_page.hpp"

namespace varnolt {
namespace {

constexpr TextStyle kGroupTitleStyle{FontFace::bold, body_text_size, palette::light_blue};

}  // namespace

void show_messages_tab(App& app) {
    tab_scroll_area([&app] {
        switch (app.messages_sub_tab) {
            case MessagesSubTab::CwKeyer:
                hint_group("Macros CW autorisées : '*' pour le numéro de série de concours, '?' pour l'accusé de "
                           "réception.");
                break;
            case MessagesSubTab::RttyMemories:
                hint_group("Mémoires RTTY FSK/AFSK (Baudot 45.45 bauds). Longueur maximale : 70 caractères.");
                break;
            case MessagesSubTab::RttyDecoder: {
                constexpr std::array<std::string_view, 3> titles{
                    "🎛️ Paramètres de Démodulation & Tonalités RTTY",
                    "📜 Fonctions de Décodage & Filtre DSP TPF",
                    "💾 Horodatage & Enregistrement Journal sur Carte SD",
                };
                for (std::size_t i = 0; i < titles.size(); ++i) {
                    framed_group([&] { styled_label(titles[i], kGroupTitleStyle); });
                    if (i + 1 < titles.size()) add_space(8);
                }
                break;
            }
            case MessagesSubTab::VoiceKeyer:
                hint_group("Pupitre de déclenchement instantané des messages audio enregistrés sur la carte SD "
                           "(T1 à T8).");
                break;
        }
    });
}

}  // namespace varnolt
