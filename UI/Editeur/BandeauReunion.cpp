/*
 * Turns the processing state of a meeting note into a small banner: a spinner with one line, an
 * error message with an optional retry button, or nothing. A static function first reduces the
 * meeting record to a genre, a text and a retry flag; the constructor then builds the widgets for
 * that result once. Nothing updates them afterwards, so a new state needs a new banner, and the
 * result can be compared with == to tell whether one is due.
 */
#include "UI/Editeur/BandeauReunion.h"

#include "UI/Composants/Boutons.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

BandeauReunion::Presentation BandeauReunion::presentation(const MiseEnPageReunion& r, bool relancable) {
    const bool transcription = r.phase == QStringLiteral("transcription");
    if (r.etat == QLatin1String("en_attente") || r.etat == QLatin1String("en_cours")) {
        return {Presentation::Genre::enCours,
                transcription ? QStringLiteral("La parole est en cours de transcription…")
                              : QStringLiteral("La synthèse se rédige… la transcription est déjà enregistrée."),
                false};
    }
    if (r.etat == QLatin1String("echec")) {
        const QString defaut =
            transcription ? QStringLiteral("La transcription a échoué.") : QStringLiteral("La synthèse a échoué.");
        // A recorded error replaces the default phrase. The retry flag needs both the
        // transcription phase and a caller able to relaunch, so a failed summary gets no button
        // even when relancable is true.
        return {Presentation::Genre::echec, r.erreur.value_or(defaut), transcription && relancable};
    }
    // A state that is none of the three tested above gives the default presentation, whose genre
    // is rien.
    return {};
}

BandeauReunion::BandeauReunion(const MiseEnPageReunion& reunion, std::function<void()> relancer, QWidget* parent)
    : QWidget(parent), presentation_(presentation(reunion, relancer != nullptr)) {
    const QFont police = Typographie::texte(12, QFont::Normal);
    switch (presentation_.genre) {
        case Presentation::Genre::rien:
            // The zero size keeps the banner from taking room even if something shows it again
            // after hide().
            setFixedSize(0, 0);
            hide();
            break;
        case Presentation::Genre::enCours: {
            auto* ligne = new QHBoxLayout(this);
            ligne->setContentsMargins(0, 0, 0, 10);
            ligne->setSpacing(6);
            ligne->addWidget(new Rouet(12, std::nullopt, this), 0, Qt::AlignVCenter);
            ligne->addWidget(new Texte(presentation_.texte, police, &Palette::encreTertiaire, this), 0,
                             Qt::AlignVCenter);
            ligne->addStretch(1);
            break;
        }
        case Presentation::Genre::echec: {
            auto* colonne = new QVBoxLayout(this);
            colonne->setContentsMargins(0, 0, 0, 10);
            colonne->setSpacing(6);
            auto* texte = new Texte(presentation_.texte, police, &Palette::destructif, this);
            texte->setWordWrap(true);
            colonne->addWidget(texte);
            if (presentation_.relance) {
                auto* bouton =
                    new BoutonDiscret(QStringLiteral("Relancer la transcription"), std::nullopt, 24, false, this);
                // relancer can be called without a test here, because relance is true only when
                // the constructor received a non-null function.
                connect(bouton, &QAbstractButton::clicked, this, [relancer] { relancer(); });
                colonne->addWidget(bouton, 0, Qt::AlignLeft);
            }
            break;
        }
    }
}
