#pragma once
// Ce que le lancement demande au client de l'identification des voix : retirer
// la sonde qu'aurait laissée le service de lecture des appels quand le niveau
// d'accès ne la permet plus. Le client du processus ne fait rien tant
// qu'aucun autre n'est installé.

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

enum class NiveauQuiParle { aucun, beta, mesure };

namespace ReglageQuiParle {
inline const QString cle = QStringLiteral("quorel.quiParle.niveau");
// Le niveau gardé ; « aucun » sans valeur lisible.
NiveauQuiParle niveau();
}  // namespace ReglageQuiParle

class Parlometre {
public:
    virtual ~Parlometre() = default;
    static Parlometre& partage();
    static void installer(Parlometre* parlometre);
    virtual QCoro::Task<> retirerLaSonde(NiveauQuiParle avant, NiveauQuiParle apres);
};

// L'étape du lancement : une tâche que le lancement n'attend pas.
void retirerLaSondeAuLancement();
