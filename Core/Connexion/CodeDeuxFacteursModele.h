#pragma once
// L'écran du second facteur : le code reçu par courriel, sa validation, un
// nouvel envoi, et le retour à la connexion. Revenir à la connexion annule la
// validation en cours : une réponse tardive ne connecte personne.

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

class Session;

class CodeDeuxFacteursModele final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString code READ code WRITE definirCode NOTIFY codeChange)
    Q_PROPERTY(bool enCours READ enCours NOTIFY enCoursChange)
    Q_PROPERTY(bool renvoye READ renvoye NOTIFY renvoyeChange)
public:
    // Le nombre de caractères à partir duquel un code peut partir (le service juge).
    static constexpr qsizetype longueurMin = 4;

    explicit CodeDeuxFacteursModele(Session& session, QObject* parent = nullptr);

    const QString& code() const { return code_; }
    // Toute modification rend « Renvoyer le code » à nouveau possible.
    void definirCode(const QString& v);
    bool enCours() const { return enCours_; }
    bool renvoye() const { return renvoye_; }

    // « Valider » est actif et Entrée valide.
    bool peutValider() const { return code_.size() >= longueurMin; }
    // La note du pied : les trois fournisseurs, quoi que le service offre.
    static QString noteDePied();

    Session& session() const { return session_; }

    QCoro::Task<> valider();
    // Entrée dans le champ : seulement un code assez long.
    QCoro::Task<> validerParEntree();
    QCoro::Task<> renvoyer();
    // Retour à la connexion, tout de suite.
    void abandonner();

signals:
    void codeChange();
    void enCoursChange();
    void renvoyeChange();

private:
    void definirEnCours(bool v);
    void definirRenvoye(bool v);

    Session& session_;
    QString code_;
    bool enCours_ = false;
    bool renvoye_ = false;
};
