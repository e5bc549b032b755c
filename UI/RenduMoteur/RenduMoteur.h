#pragma once
// Le rendu de l'export d'une note sur le moteur web : le HTML servi posé dans
// une page hors écran de 816 × 1054 points, dans son propre profil privé,
// sans script, sans autre navigation que son propre chargement ; son PDF par
// le moteur, ou son impression sur l'imprimante que choisit l'utilisateur (un
// fichier PDF choisi reçoit le PDF du moteur, texte compris).

#include "Core/PageNote/ExportNote.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtGui/QPageLayout>
#include <QtGui/QPageRanges>

#include <memory>

class QTemporaryFile;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

class RenduMoteur final : public QObject, public RenduDeNote {
    Q_OBJECT
public:
    static constexpr QSize taillePage{816, 1054};
    // Le panneau d'impression se pose sur la fenêtre de `vue` (aucune : la fenêtre active).
    explicit RenduMoteur(QWidget* vue = nullptr, QObject* parent = nullptr);
    ~RenduMoteur() override;
    QCoro::Task<QByteArray> pdf(QString html) override;
    QCoro::Task<> imprimer(QString html) override;
    // La dernière page posée, gardée jusqu'à la suivante.
    QWebEngineView* derniere() const { return vue_.get(); }

private:
    QCoro::Task<QWebEngineView*> poser(QString html);
    // Le PDF de la page posée, à cette mise en page, ces pages seulement (aucune : toutes).
    static QCoro::Task<QByteArray> pdfDe(QWebEngineView* vue, QPageLayout miseEnPage, QPageRanges pages);
    QPointer<QWidget> hote_;
    QWebEngineProfile* profil_;
    std::unique_ptr<QWebEngineView> vue_;
    std::unique_ptr<QTemporaryFile> fichier_;
};
