#pragma once
// Le menu et l'image de l'icône de la zone de notification : la ligne de
// l'enregistrement en cours et son arrêt, une conversation, une note ou une
// réunion à enregistrer, les réunions d'aujourd'hui et de demain, la fenêtre
// principale, les réglages, la mise à jour prête et la sortie.

#include "UI/Application/EtatBarreDesMenus.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QImage>

#include <functional>
#include <memory>

class IntentionsMac;
class MisesAJour;
class QMenu;
class Session;

class MenuBarreDesMenus final : public QObject {
    Q_OBJECT
public:
    // `ouvrir` ouvre une fenêtre d'une scène ; `quitter` demande la sortie.
    MenuBarreDesMenus(EtatBarreDesMenus& etat, IntentionsMac& intentions, MisesAJour& misesAJour, Session& session,
                      std::function<void(const QString& scene, const QString& valeur)> ouvrir,
                      std::function<void()> quitter, QObject* parent = nullptr);
    ~MenuBarreDesMenus() override;
    QMenu* menu() const { return menu_.get(); }
    void reconstruire();

    // Une réunion de la liste démarre son enregistrement à l'ouverture quand
    // elle commence dans moins de 60 s (ou a commencé), n'est pas finie, et
    // qu'aucun enregistrement ne tourne.
    static bool demarrerALOuverture(const Agenda::Reunion& reunion, const QDateTime& maintenant,
                                    bool enregistrementEnCours);

private:
    void ouvrirLaReunion(const Agenda::Reunion& reunion);
    QPointer<EtatBarreDesMenus> etat_;
    IntentionsMac& intentions_;
    QPointer<MisesAJour> misesAJour_;
    QPointer<Session> session_;
    std::function<void(const QString&, const QString&)> ouvrir_;
    std::function<void()> quitter_;
    std::unique_ptr<QMenu> menu_;
    bool prevu_ = false;
};

namespace IconeBarreDesMenus {
enum class Point { enCours, pause };
// La marque (`marque`, le symbole de l'application par défaut), 16 de haut ; avec
// un point, 5 de plus, la marque dans la couleur du texte du bureau et le point en
// bas à droite dans un anneau transparent (rouge en cours, gris en pause). Sans
// marque lisible, une onde de cinq barres, sans point.
QImage image(std::optional<Point> point, qreal echelle = 2,
             const QString& marque = QStringLiteral(":/quorel/symbole-noir.svg"));
// Le point de l'état : aucun sans enregistrement.
std::optional<Point> point(const EtatBarreDesMenus& etat);
QString etiquette(const EtatBarreDesMenus& etat);
}  // namespace IconeBarreDesMenus
