-- Runs once the content is up to date and the bundles are loaded; the host then calls Main().
function Main()
    Util.Log("Main.Main")
end
