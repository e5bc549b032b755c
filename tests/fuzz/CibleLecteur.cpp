// Le service de lecture des appels : la demande d'une séance se lit ou non ;
// ses règles et ses mots se lisent ou non, bornés ; et un texte masqué sans
// lexique ne laisse passer aucune lettre hors des marques du masque.
#include "LecteurCommun/MasqueDeReleve.h"
#include "LecteurCommun/MoteurDeLecture.h"
#include "LecteurCommun/ProtocoleLecteur.h"
#include "tests/fuzz/Cibles.h"

#include <QtCore/QRegularExpression>

bool Fuzz::sansLettreEnClair(const QString& masque) {
    static const QRegularExpression marques(
        QStringLiteral("\u27e8(?:(?:texte|id|classe) [0-9]+|adresse|role)?\u27e9"));
    QString reste = masque;
    reste.remove(marques);
    for (const char32_t c : reste.toUcs4())
        if (QChar::isLetter(c))
            return false;
    return true;
}

void Fuzz::lecteur(const QByteArray& octets) {
    using namespace Lecteur;
    QStringList textes{texte(octets)};
    if (const auto d = Protocole::lireDemande(octets)) {
        exiger(octets.size() <= Protocole::MAX_DEMANDE, "une demande trop grande lue");
        textes << d->applications << d->niveau;
        if (d->regles) {
            if (const auto r = MoteurDeLecture::decoder(d->regles->octets, 65536))
                for (const auto& a : r->applications)
                    textes << a.cle;
        }
        if (d->mots) {
            const auto mots = MasqueDeReleve::decoderLesMots(d->mots->octets, 131072);
            if (mots) {
                exiger(d->mots->octets.size() <= 131072, "des mots trop grands lus");
                for (auto it = mots->jeux.cbegin(); it != mots->jeux.cend(); ++it) {
                    // Le lexique d'un jeu ne tient que ce que les mots servis nomment.
                    const Lexique l = MasqueDeReleve::lexique(mots, it.key());
                    exiger(std::ssize(l.textes) <= it->textes.size(), "un lexique plus grand que ses mots");
                    textes << it->textes;
                }
            }
        }
    }
    Atelier atelier(Lexique::vide());
    MasqueDeReleve::Jetons jetons;
    for (const QString& t : textes) {
        const QString m = MasqueDeReleve::masquerUnTexte(t, atelier, jetons);
        exiger(sansLettreEnClair(m), "une lettre passée en clair sans lexique");
    }
}
