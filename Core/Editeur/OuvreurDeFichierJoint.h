#pragma once
// L'ouvreur des fichiers joints d'une note : télécharge le fichier d'une
// adresse du service dans le dossier privé et publie son aperçu (le chemin
// local), et l'adresse qui se télécharge tant qu'elle se télécharge.

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

class API;

class OuvreurDeFichierJoint final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // L'identifiant d'un fichier du service ("/api/files/<id>", blancs des
    // bouts ôtés) ; absent pour toute autre adresse.
    static std::optional<QString> identifiant(QStringView adresse);

    // Un clic : sans effet pendant un téléchargement (quel qu'en soit le
    // fichier) et pour une adresse qui n'est pas un fichier du service.
    QCoro::Task<> ouvrir(QString adresse, QString nom, API* api);
    // L'adresse (telle que donnée à `ouvrir`) qui se télécharge ; absente au repos.
    const std::optional<QString>& enCours() const { return enCours_; }
    const std::optional<QString>& apercu() const { return apercu_; }
    void fermerLApercu();

signals:
    void change();

private:
    std::optional<QString> enCours_;
    std::optional<QString> apercu_;
};
