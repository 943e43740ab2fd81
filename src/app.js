// The Hub's page, for now: lists the installed suite applications through the command bridge.

const host = globalThis.UlvanorHost;

function renderApps(apps) {
  const list = document.getElementById('apps');
  const status = document.getElementById('apps-status');
  list.replaceChildren(
    ...apps.map((app) => {
      const item = document.createElement('li');
      item.className = 'app';
      item.dataset.slug = app.slug;
      const name = document.createElement('strong');
      name.textContent = app.name;
      const description = document.createElement('span');
      description.textContent = app.description;
      item.append(name, description);
      return item;
    }),
  );
  status.textContent = apps.length === 0 ? 'No Ulvanor applications are installed yet.' : '';
}

async function start() {
  const status = document.getElementById('apps-status');
  if (!host) {
    status.textContent = 'The command bridge is not available.';
    return;
  }
  try {
    renderApps(await host.invoke('installed_apps', {}));
  } catch (error) {
    status.textContent = String(error);
  }
}

document.documentElement.dataset.scriptsRan = 'true';
start();
