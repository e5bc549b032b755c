#pragma once
// La remise d'un fichier local à l'utilisateur : la boîte d'enregistrement
// du bureau sous le nom du fichier, dans les téléchargements, puis la copie à
// l'endroit choisi (un fichier déjà là est remplacé) et le fichier montré
// dans le gestionnaire de fichiers. Un échec se dit par un message d'erreur.

#include "UI/Composants/Liaison.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <optional>

class QWidget;

namespace EnregistrementMac {
// Rend la main aussitôt ; la boîte s'ouvre au tour suivant sur la fenêtre de
// `vue`, sinon sur la fenêtre active, sinon seule.
void proposer(const QString& source, QWidget* vue = nullptr);
// Copie la source à la destination, en remplaçant ce qui s'y trouve ; faux
// après un échec, dit par un message d'erreur.
bool copier(const QString& source, const QString& destination);
}  // namespace EnregistrementMac

// Posée sur une vue : chaque fois que `fichier` reçoit un chemin (pas la
// valeur de départ), il est remis à rien aussitôt et le fichier est proposé.
class LivraisonDeFichier final : public QObject {
    Q_OBJECT
public:
    LivraisonDeFichier(QWidget* vue, Liaison<std::optional<QString>>& fichier);

private:
    QPointer<QWidget> vue_;
    QPointer<Liaison<std::optional<QString>>> fichier_;
};
